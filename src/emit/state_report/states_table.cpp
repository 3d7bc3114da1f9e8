#include "emit/state_report/states_table.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/state/pattern_exploration.h"
#include "emit/state_report/state_texts.h"
#include "support/utf8.h"

namespace trovlet {

namespace {

constexpr std::string_view kInitial = "INITIAL";
constexpr std::string_view kTerminal = "TERMINAL";
constexpr std::string_view kVia = "VIA";
constexpr std::string_view kRule = "\u2500";

// Column names and comparison texts are ASCII, as the language's
// identifiers are, so ASCII upper-casing is the whole mapping they need.
std::string axis_header(const StateAxis& axis) {
  std::string out(axis_display_name(axis));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Widths count bytes while the fill counts characters: a cell is its text
// and spaces up to `width` characters, never cut.
void append_filled(std::string& out, std::string_view text, size_t width) {
  out += text;
  const size_t chars = utf8_char_count(text);
  if (chars < width) out.append(width - chars, ' ');
}

class TableLine {
 public:
  explicit TableLine(std::string& out) : out_(out) { out_ += "  "; }
  void cell(std::string_view text, size_t width) {
    if (!first_) out_ += "  ";
    first_ = false;
    append_filled(out_, text, width);
  }
  void end() { out_ += '\n'; }

 private:
  std::string& out_;
  bool first_ = true;
};

std::string_view yes_no(bool value) { return value ? "yes" : "no"; }

// One table column per axis: its header, width and value texts by code.
struct ValueColumn {
  std::string header;
  size_t width = 0;
  std::vector<std::string> texts;
};

void append_pattern_table(std::string& out, const StatePatternResult& result) {
  const size_t pattern_count = result.patterns.size();
  std::vector<ValueColumn> columns;
  columns.reserve(result.axes.size());
  for (size_t axis = 0; axis < result.axes.size(); ++axis) {
    ValueColumn column{axis_header(result.axes[axis]), axis_display_name(result.axes[axis]).size(),
                       axis_value_texts(result, axis)};
    // Only the values some pattern holds widen the column.
    std::vector<bool> used(column.texts.size(), false);
    for (size_t p = 0; p < pattern_count; ++p) used[pattern_value_code(result, p, axis)] = true;
    for (size_t code = 0; code < column.texts.size(); ++code)
      if (used[code]) column.width = std::max(column.width, column.texts[code].size());
    columns.push_back(std::move(column));
  }
  std::vector<std::string> vias;
  vias.reserve(pattern_count);
  size_t via_width = kVia.size();
  for (size_t p = 0; p < pattern_count; ++p) {
    vias.push_back(via_text(result, p));
    via_width = std::max(via_width, vias.back().size());
  }

  std::vector<size_t> widths;
  widths.reserve(columns.size() + 3);
  for (const ValueColumn& column : columns) widths.push_back(column.width);
  widths.insert(widths.end(), {kInitial.size(), kTerminal.size(), via_width});

  // Every table line is two spaces, then its cells joined with two spaces.
  TableLine header(out);
  for (const ValueColumn& column : columns) header.cell(column.header, column.width);
  header.cell(kInitial, kInitial.size());
  header.cell(kTerminal, kTerminal.size());
  header.cell(kVia, via_width);
  header.end();

  TableLine rule(out);
  std::string dashes;
  for (size_t width : widths) {
    dashes.clear();
    for (size_t n = 0; n < width; ++n) dashes += kRule;
    rule.cell(dashes, 0);
  }
  rule.end();

  for (size_t p = 0; p < pattern_count; ++p) {
    TableLine row(out);
    for (size_t axis = 0; axis < columns.size(); ++axis)
      row.cell(columns[axis].texts[pattern_value_code(result, p, axis)], columns[axis].width);
    row.cell(yes_no(result.patterns[p].is_initial), kInitial.size());
    row.cell(yes_no(result.patterns[p].is_terminal), kTerminal.size());
    row.cell(vias[p], 0);
    row.end();
  }
}

void append_block(std::string& out, const StatePatternResult& result) {
  out += fmt::format("Entity: {} ({})\n", result.entity_id, result.entity_label);
  if (result.axes.empty()) {
    out += fmt::format("  (no state axes)\n  reachable: {} / bound: 1\n\n", result.patterns.size());
    return;
  }
  std::vector<std::string> labels;
  labels.reserve(result.axes.size());
  for (const StateAxis& axis : result.axes) labels.push_back(state_axis_label(axis));
  out += fmt::format("  axes: {}\n\n", fmt::join(labels, ", "));
  append_pattern_table(out, result);
  out += fmt::format("\n  reachable: {}{}/ bound: {}\n", result.patterns.size(),
                     result.truncated ? " (truncated) " : " ", pattern_bound(result.axes));
  if (!result.diagnostics.empty()) {
    out += "  diagnostics:\n";
    for (const StateFinding& finding : result.diagnostics) out += "    " + state_finding_text(finding) + "\n";
  }
  out += '\n';
}

}  // namespace

std::string states_table_text(const std::vector<StatePatternResult>& results) {
  std::string out;
  for (const StatePatternResult& result : results) append_block(out, result);
  return out;
}

}  // namespace trovlet
