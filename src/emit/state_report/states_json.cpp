/*
 * Writes the results as an indented JSON array into a sink. Axes and diagnostics are built as
 * JsonValue and printed by the JSON printer, while the patterns are put together from ready-made
 * lines and written one at a time, so the whole report is never held as a tree. The indents in the
 * literals have to fit what the printer gives, or the two parts stop lining up. write_states_json
 * frames the array, and write_result_object writes one element and calls write_patterns in its
 * middle.
 */
#include "emit/state_report/states_json.h"

#include <span>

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
    // These are strings and not JSON booleans, because they stand for the texts found in the
    // cells.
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

JsonValue state_findings_json(const StatePatternResult& result) {
  JsonArray findings;
  findings.reserve(result.diagnostics.size());
  for (const StateFinding& finding : result.diagnostics) findings.emplace_back(state_finding_text(finding));
  return findings;
}

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

// The "values" members of a pattern, one line per axis, in byte order of
// the columns; of axes sharing a column the last one, as an object keeps it.
struct ValueLines {
  // The axis index for each written position, parallel to lines.
  std::vector<uint32_t> axes;
  std::vector<std::vector<std::string>> lines;  // [position in axes][code]
};

ValueLines value_lines(const StatePatternResult& result, const ResultTexts& texts) {
  ValueLines out;
  const std::vector<uint32_t>& order = result.store.key_order;
  for (size_t i = 0; i < order.size(); ++i) {
    // Relies on key_order placing axes of one column side by side, and skips each that has a
    // successor of the same column. With columns b, b, a and key_order 2, 0, 1, axis 0 is skipped
    // and the axes written are 2 and 1.
    if (i + 1 < order.size() && result.axes[order[i + 1]].column == result.axes[order[i]].column) continue;
    const uint32_t axis = order[i];
    const std::string key = "          " + json_string(result.axes[axis].column) + ": ";
    std::vector<std::string>& lines = out.lines.emplace_back();
    // Each line holds the whole member, key and indent included, so writing a pattern only picks
    // one line per axis by its code.
    for (const std::string& text : texts.values[axis]) lines.push_back(key + json_string(text));
    out.axes.push_back(axis);
  }
  return out;
}

// The patterns are laid out here as the JSON printer lays out an array of
// objects at this depth; every text of them is escaped once per result.
void write_patterns(TextSink& sink, const StatePatternResult& result) {
  // Returning here keeps an empty list as "[]", without the line break that the closing bracket
  // below brings.
  if (result.patterns.empty()) {
    sink.write("[]");
    return;
  }
  const PatternStore& store = result.store;
  const ResultTexts texts = result_texts(result);
  const ValueLines values = value_lines(result, texts);
  std::vector<std::string> via_lines;
  for (const std::string& text : texts.via_entries) via_lines.push_back("          " + json_string(text));

  std::string out;
  sink.put('[');
  for (size_t p = 0; p < result.patterns.size() && !sink.failed(); ++p) {
    // The comma goes in front of each later pattern, so none is left after the last one. assign
    // also drops the text of the pattern before.
    out.assign(p == 0 ? "\n" : ",\n");
    out += "      {\n        \"idx\": ";
    out += std::to_string(p);
    out += ",\n        \"is_initial\": ";
    out += result.patterns[p].is_initial ? "true" : "false";
    out += ",\n        \"is_terminal\": ";
    out += result.patterns[p].is_terminal ? "true" : "false";
    out += ",\n        \"values\": ";
    if (values.axes.empty()) {
      out += "{}";
    } else {
      const std::span<const uint64_t> words = pattern_words(store, p);
      for (size_t i = 0; i < values.axes.size(); ++i) {
        out += i == 0 ? "{\n" : ",\n";
        // values.lines is indexed by position but store.codes by axis number, so the axis has to
        // be looked up through values.axes. The two differ once columns are reordered or skipped.
        out += values.lines[i][axis_code(store.codes[values.axes[i]], words)];
      }
      out += "\n        }";
    }
    out += ",\n        \"via\": ";
    bool none = true;
    for_each_via_entry(result, p, [&](size_t entry) {
      // The first entry opens the bracket and later ones add a comma. If no entry comes, none
      // stays true and the list is written as "[]" below.
      out += none ? "[\n" : ",\n";
      none = false;
      out += via_lines[entry];
    });
    out += none ? "[]" : "\n        ]";
    out += "\n      }";
    sink.write(out);
  }
  sink.write("\n    ]");
}

// One element of the top array: the members in key byte order.
void write_result_object(TextSink& sink, const StatePatternResult& result) {
  std::string out = "  {\n    \"axes\": ";
  append_json_pretty(out, state_axes_json(result), 2);
  out += ",\n    \"diagnostics\": ";
  append_json_pretty(out, state_findings_json(result), 2);
  out += ",\n    \"entity_id\": ";
  append_json_string(out, result.entity_id);
  out += ",\n    \"entity_label\": ";
  append_json_string(out, result.entity_label);
  out += ",\n    \"no_creation_path\": ";
  out += result.no_creation_path ? "true" : "false";
  out += ",\n    \"patterns\": ";
  // What has been gathered so far must reach the sink before write_patterns runs, as that writes
  // to the sink directly and its array would otherwise land ahead of its key.
  sink.write(out);
  write_patterns(sink, result);
  // The doubled brace is the format string's escape for a single "}". The value of "reachable" is
  // the number of patterns in the result.
  sink.format(",\n    \"reachable\": {},\n    \"truncated\": {}\n  }}", result.patterns.size(),
              result.truncated ? "true" : "false");
}

}  // namespace

void write_states_json(TextSink& sink, const std::vector<StatePatternResult>& results) {
  // An empty list is written on one line, still ended by a line feed like the full report.
  if (results.empty()) {
    sink.write("[]\n");
    return;
  }
  sink.put('[');
  for (size_t i = 0; i < results.size() && !sink.failed(); ++i) {
    sink.write(i == 0 ? "\n" : ",\n");
    write_result_object(sink, results[i]);
  }
  sink.write("\n]\n");
}

// Holds the whole report in memory, unlike write_states_json with a sink that passes the text on.
std::string states_json_text(const std::vector<StatePatternResult>& results) {
  StringSink sink;
  write_states_json(sink, results);
  return sink.take();
}

}  // namespace trovlet
