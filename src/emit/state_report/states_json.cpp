#include "emit/state_report/states_json.h"

#include "emit/state_report/state_texts.h"
#include "support/json/json_text.h"

namespace trovlet {

namespace {

// The values an axis can take, as its cells read them.
JsonValue axis_domain_json(const StateAxis& axis) {
  JsonArray domain;
  switch (axis.domain.kind) {
    case AxisDomainKind::Enum:
      for (const std::string& variant : axis.domain.variants) domain.emplace_back(variant);
      break;
    case AxisDomainKind::Bool:
    case AxisDomainKind::Comparison: domain = {"false", "true"}; break;
    case AxisDomainKind::Nullable:
      domain = {"null", axis.domain.type_text ? "present:" + *axis.domain.type_text : std::string("present")};
      break;
  }
  return domain;
}

JsonValue state_axes_json(const StatePatternResult& result) {
  JsonArray axes;
  axes.reserve(result.axes.size());
  for (const StateAxis& axis : result.axes) {
    JsonValue object = JsonValue::object();
    object.set("column", axis.column);
    object.set("domain", axis_domain_json(axis));
    axes.push_back(std::move(object));
  }
  return axes;
}

JsonValue state_patterns_json(const StatePatternResult& result) {
  JsonArray patterns;
  patterns.reserve(result.patterns.size());
  for (size_t p = 0; p < result.patterns.size(); ++p) {
    JsonValue values = JsonValue::object();
    for (size_t axis = 0; axis < result.axes.size(); ++axis)
      values.set(result.axes[axis].column, cell_value_text(result, p, axis));
    JsonArray via;
    for (std::string& text : via_entry_texts(result, p)) via.emplace_back(std::move(text));
    JsonValue object = JsonValue::object();
    object.set("idx", p);
    object.set("is_initial", result.patterns[p].is_initial);
    object.set("is_terminal", result.patterns[p].is_terminal);
    object.set("values", std::move(values));
    object.set("via", std::move(via));
    patterns.push_back(std::move(object));
  }
  return patterns;
}

JsonValue state_findings_json(const StatePatternResult& result) {
  JsonArray findings;
  findings.reserve(result.diagnostics.size());
  for (const StateFinding& finding : result.diagnostics) findings.emplace_back(state_finding_text(finding));
  return findings;
}

}  // namespace

JsonValue state_result_json(const StatePatternResult& result) {
  JsonValue object = JsonValue::object();
  object.set("axes", state_axes_json(result));
  object.set("diagnostics", state_findings_json(result));
  object.set("entity_id", result.entity_id);
  object.set("entity_label", result.entity_label);
  object.set("no_creation_path", result.no_creation_path);
  object.set("patterns", state_patterns_json(result));
  object.set("reachable", result.patterns.size());
  object.set("truncated", result.truncated);
  return object;
}

std::string states_json_text(const std::vector<StatePatternResult>& results) {
  JsonArray array;
  array.reserve(results.size());
  for (const StatePatternResult& result : results) array.push_back(state_result_json(result));
  return json_document_text(JsonValue(std::move(array)));
}

}  // namespace trovlet
