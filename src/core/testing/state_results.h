#pragma once
// Test helpers: state-pattern results written out by hand, for the tests of
// the reports and shapes that read them. For unit tests only.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/state/state_result.h"

namespace trovlet::testing {

inline StateAxis enum_axis(std::string column, std::vector<std::string> variants) {
  return {std::move(column), {AxisDomainKind::Enum, std::move(variants), std::nullopt, ""}};
}
inline StateAxis bool_axis(std::string column) {
  return {std::move(column), {AxisDomainKind::Bool, {}, std::nullopt, ""}};
}
inline StateAxis nullable_axis(std::string column, std::optional<std::string> type_text = std::nullopt) {
  return {std::move(column), {AxisDomainKind::Nullable, {}, std::move(type_text), ""}};
}
// The axis of a comparison, keyed "__cmp:" and its text.
inline StateAxis comparison_axis(std::string proposition) {
  return {"__cmp:" + proposition, {AxisDomainKind::Comparison, {}, std::nullopt, std::move(proposition)}};
}

inline ViaEntry via(std::string usecase) { return {std::nullopt, std::move(usecase)}; }
inline ViaEntry via(std::string buc, std::string usecase) { return {std::move(buc), std::move(usecase)}; }

// One pattern written out: its values in axis order.
inline PatternRow row(std::vector<AbstractValue> values, std::vector<ViaEntry> via = {}, bool is_initial = false,
                      bool is_terminal = false) {
  return {std::move(values), std::move(via), is_initial, is_terminal};
}

inline StatePatternResult state_result(std::string id, std::string label, std::vector<StateAxis> axes,
                                       const std::vector<PatternRow>& rows, std::vector<StateFinding> findings = {},
                                       bool truncated = false, bool no_creation_path = false) {
  StatePatternResult result;
  result.entity_id = std::move(id);
  result.entity_label = std::move(label);
  result.axes = std::move(axes);
  result.diagnostics = std::move(findings);
  result.truncated = truncated;
  result.no_creation_path = no_creation_path;
  set_patterns(result, rows);
  return result;
}

// The one pattern of an entity without axes.
inline StatePatternResult axisless_result(std::string id, std::string label, std::vector<StateFinding> findings = {}) {
  return state_result(std::move(id), std::move(label), {}, {row({}, {}, true, true)}, std::move(findings));
}

}  // namespace trovlet::testing
