#include "emit/state_report/states_csv.h"

#include <array>

#include "emit/state_report/state_texts.h"
#include "support/csv_writer.h"

namespace trovlet {

Result<std::string> states_csv_text(const std::vector<StatePatternResult>& results) {
  CsvWriter writer;
  if (Status header = writer.write_record(
          {"entity_id", "entity_label", "pattern_idx", "column", "value", "is_initial", "is_terminal", "via"});
      !header)
    return std::move(header).error();
  for (const StatePatternResult& result : results) {
    for (size_t p = 0; p < result.patterns.size(); ++p) {
      const std::string index = std::to_string(p);
      const std::string via = via_text(result, p);
      const std::string_view initial = csv_bool_cell(result.patterns[p].is_initial);
      const std::string_view terminal = csv_bool_cell(result.patterns[p].is_terminal);
      auto write = [&](std::string_view column, std::string_view value) {
        return writer.write_record(std::array<std::string_view, 8>{result.entity_id, result.entity_label, index, column,
                                                                   value, initial, terminal, via});
      };
      if (result.axes.empty()) {
        if (Status written = write("(no axes)", ""); !written) return std::move(written).error();
        continue;
      }
      for (size_t axis = 0; axis < result.axes.size(); ++axis)
        if (Status written = write(result.axes[axis].column, cell_value_text(result, p, axis)); !written)
          return std::move(written).error();
    }
  }
  return writer.finish();
}

}  // namespace trovlet
