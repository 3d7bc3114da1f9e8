#include "emit/state_report/states_table.h"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "core/state/pattern_exploration.h"
#include "emit/state_report/state_texts.h"
#include "support/terminal_text.h"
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

// The length of the pattern's via text, without making it.
size_t via_text_size(const StatePatternResult& result, const ResultTexts& texts, size_t pattern) {
  size_t size = 0;
  size_t entries = 0;
  for_each_via_entry(result, pattern, [&](size_t entry) {
    size += texts.via_entries[entry].size();
    ++entries;
  });
  return entries == 0 ? 1 : size + 2 * (entries - 1);
}

// The cell texts are filled once per value code, not once per row: a row is
// its codes' cells, its two flags and its via text, one after another.
void write_pattern_table(TextSink& sink, const StatePatternResult& result) {
  const PatternStore& store = result.store;
  const size_t pattern_count = result.patterns.size();
  const size_t axes = result.axes.size();
  const ResultTexts texts = result_texts(result);

  // Only the values some pattern holds widen a column.
  std::vector<std::vector<bool>> used(axes);
  for (size_t axis = 0; axis < axes; ++axis) used[axis].assign(texts.values[axis].size(), false);
  size_t via_width = kVia.size();
  for (size_t p = 0; p < pattern_count; ++p) {
    const std::span<const uint64_t> words = pattern_words(store, p);
    for (size_t axis = 0; axis < axes; ++axis) used[axis][axis_code(store.codes[axis], words)] = true;
    via_width = std::max(via_width, via_text_size(result, texts, p));
  }
  std::vector<size_t> widths;
  widths.reserve(axes + 3);
  for (size_t axis = 0; axis < axes; ++axis) {
    size_t width = axis_display_name(result.axes[axis]).size();
    for (size_t code = 0; code < used[axis].size(); ++code)
      if (used[axis][code]) width = std::max(width, texts.values[axis][code].size());
    widths.push_back(width);
  }
  widths.insert(widths.end(), {kInitial.size(), kTerminal.size(), via_width});

  // Every table line is two spaces, then its cells joined with two spaces.
  std::string line;
  TableLine header(line);
  for (size_t axis = 0; axis < axes; ++axis) header.cell(axis_header(result.axes[axis]), widths[axis]);
  header.cell(kInitial, kInitial.size());
  header.cell(kTerminal, kTerminal.size());
  header.cell(kVia, via_width);
  header.end();

  TableLine rule(line);
  std::string dashes;
  for (size_t width : widths) {
    dashes.clear();
    for (size_t n = 0; n < width; ++n) dashes += kRule;
    rule.cell(dashes, 0);
  }
  rule.end();
  sink.write(line);

  std::vector<std::vector<std::string>> cells(axes);
  for (size_t axis = 0; axis < axes; ++axis)
    for (const std::string& text : texts.values[axis]) {
      std::string& cell = cells[axis].emplace_back();
      append_filled(cell, text, widths[axis]);
      cell += "  ";
    }
  // The two flag cells, by is_initial and is_terminal.
  std::string flags[2][2];
  for (int initial = 0; initial < 2; ++initial)
    for (int terminal = 0; terminal < 2; ++terminal) {
      append_filled(flags[initial][terminal], yes_no(initial != 0), kInitial.size());
      flags[initial][terminal] += "  ";
      append_filled(flags[initial][terminal], yes_no(terminal != 0), kTerminal.size());
      flags[initial][terminal] += "  ";
    }

  for (size_t p = 0; p < pattern_count && !sink.failed(); ++p) {
    const std::span<const uint64_t> words = pattern_words(store, p);
    line.assign("  ");
    for (size_t axis = 0; axis < axes; ++axis) line += cells[axis][axis_code(store.codes[axis], words)];
    line += flags[result.patterns[p].is_initial][result.patterns[p].is_terminal];
    append_via_text(line, result, texts, p);
    line += '\n';
    sink.write(line);
  }
}

// The report is read on a terminal: the model's texts in it (the entity's
// label, the texts findings quote) show control characters escaped.
void write_block(TextSink& sink, const StatePatternResult& result) {
  sink.format("Entity: {} ({})\n", terminal_text(result.entity_id), terminal_text(result.entity_label));
  if (result.axes.empty()) {
    sink.format("  (no state axes)\n  reachable: {} / bound: 1\n\n", result.patterns.size());
    return;
  }
  std::vector<std::string> labels;
  labels.reserve(result.axes.size());
  for (const StateAxis& axis : result.axes) labels.push_back(state_axis_label(axis));
  sink.format("  axes: {}\n\n", fmt::join(labels, ", "));
  write_pattern_table(sink, result);
  sink.format("\n  reachable: {}{}/ bound: {}\n", result.patterns.size(), result.truncated ? " (truncated) " : " ",
              pattern_bound(result.axes));
  if (!result.diagnostics.empty()) {
    sink.write("  diagnostics:\n");
    for (const StateFinding& finding : result.diagnostics) {
      sink.write("    ");
      sink.write(terminal_text(state_finding_text(finding)));
      sink.put('\n');
    }
  }
  sink.put('\n');
}

}  // namespace

void write_states_table(TextSink& sink, const std::vector<StatePatternResult>& results) {
  for (const StatePatternResult& result : results) {
    if (sink.failed()) return;
    write_block(sink, result);
  }
}

std::string states_table_text(const std::vector<StatePatternResult>& results) {
  StringSink sink;
  write_states_table(sink, results);
  return sink.take();
}

}  // namespace trovlet
