/*
 * Writes state patterns as CSV records into a sink, one result after another, and stops between
 * patterns or results once the sink has failed. states_csv_text runs the same writer over a
 * StringSink, so the text and the streamed report agree.
 */
#include "emit/state_report/states_csv.h"

#include <span>

#include "emit/state_report/state_texts.h"
#include "support/csv_writer.h"

namespace trovlet {

namespace {

constexpr std::string_view kHeader = "entity_id,entity_label,pattern_idx,column,value,is_initial,is_terminal,via\n";

std::string csv_cell(std::string_view text) {
  std::string out;
  append_csv_field(out, text);
  return out;
}

// A record is the pattern's head (entity, label, index), the axis's column
// cell, the value code's cell and the pattern's tail (flags, via): the cells
// are quoted once per result or pattern, never once per record.
void write_result(TextSink& sink, const StatePatternResult& result) {
  const PatternStore& store = result.store;
  const ResultTexts texts = result_texts(result);
  const std::string entity = csv_cell(result.entity_id) + ',' + csv_cell(result.entity_label) + ',';
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> values(result.axes.size());
  for (size_t axis = 0; axis < result.axes.size(); ++axis) {
    // The raw column is written, not the display name, so a comparison axis appears as
    // "__cmp:amount>100".
    columns.push_back(csv_cell(result.axes[axis].column) + ',');
    for (const std::string& text : texts.values[axis]) values[axis].push_back(csv_cell(text));
  }
  // Declared outside the loop so that their buffers are reused from pattern to pattern.
  std::string head;
  std::string via;
  std::string tail;
  for (size_t p = 0; p < result.patterns.size() && !sink.failed(); ++p) {
    head.assign(entity);
    head += std::to_string(p);
    head += ',';
    via.clear();
    append_via_text(via, result, texts, p);
    tail.assign(",");
    tail += csv_bool_cell(result.patterns[p].is_initial);
    tail += ',';
    tail += csv_bool_cell(result.patterns[p].is_terminal);
    tail += ',';
    // Several via entries are joined with ", ", so the joined text must be quoted as one field:
    // "billing/pay, zz/refund".
    append_csv_field(tail, via);
    tail += '\n';
    // The value stays empty here: "(no axes)," is followed by the tail's own leading comma, which
    // gives "a,A,0,(no axes),,true,true,-".
    if (result.axes.empty()) {
      sink.write(head);
      sink.write("(no axes),");
      sink.write(tail);
      continue;
    }
    const std::span<const uint64_t> words = pattern_words(store, p);
    for (size_t axis = 0; axis < result.axes.size(); ++axis) {
      sink.write(head);
      sink.write(columns[axis]);
      // axis_code reads the axis's value code from the pattern's words, and the code is the index
      // into the cells prepared above.
      sink.write(values[axis][axis_code(store.codes[axis], words)]);
      sink.write(tail);
    }
  }
}

}  // namespace

void write_states_csv(TextSink& sink, const std::vector<StatePatternResult>& results) {
  sink.write(kHeader);
  for (const StatePatternResult& result : results) {
    if (sink.failed()) return;
    write_result(sink, result);
  }
}

std::string states_csv_text(const std::vector<StatePatternResult>& results) {
  StringSink sink;
  write_states_csv(sink, results);
  return sink.take();
}

}  // namespace trovlet
