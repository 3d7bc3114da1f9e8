/*
 * Builds CSV text in memory: each record's cell count is checked before its cells are appended, so
 * a refused record leaves the output unchanged.
 */
#include "support/csv_writer.h"

#include <fmt/format.h>

namespace trovlet {

// The first call fixes the expected count and cannot fail.
Status CsvWriter::check_count(size_t count) {
  if (!has_header_) {
    has_header_ = true;
    header_cells_ = count;
    return {};
  }
  if (count == header_cells_) return {};
  std::string inner = fmt::format("found record with {} fields, but the header has {} fields", count, header_cells_);
  // The outer message repeats its cause, so message() alone already gives both counts.
  return Error(inner).context(fmt::format("CSV write error: {}", inner));
}

void CsvWriter::append_cell(std::string_view cell) { append_csv_field(out_, cell); }

Result<std::string> csv_table_text(const TextTable& table) {
  CsvWriter writer;
  if (Status written = writer.write_record(table.headers); !written) return std::move(written).error();
  for (const TextRow& row : table.rows)
    if (Status written = writer.write_record(row); !written) return std::move(written).error();
  return writer.finish();
}

// The cell a"b is written as "a""b", while the empty cell adds nothing.
void append_csv_field(std::string& out, std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += cell;
    return;
  }
  out += '"';
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace trovlet
