#pragma once
// CsvWriter: the one writer of every CSV table. Cells are separated by
// commas, every record ends with "\n", and a cell is quoted only when it
// holds a comma, a double quote, a carriage return or a line feed (inner
// quotes doubled). The first record is the header; every later record must
// have as many cells.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "support/error.h"
#include "support/text_table.h"

namespace trovlet {

class CsvWriter {
 public:
  // Writes any range of cells convertible to std::string_view. A record whose
  // cell count differs from the header's is refused with a "CSV write error"
  // and nothing of it is written.
  template <class Cells>
  Status write_record(const Cells& cells) {
    size_t count = 0;
    for (const auto& cell : cells) {
      (void)cell;
      ++count;
    }
    if (Status fits = check_count(count); !fits) return fits;
    bool first = true;
    for (const auto& cell : cells) {
      if (!first) out_ += ',';
      first = false;
      append_cell(std::string_view(cell));
    }
    out_ += '\n';
    return {};
  }
  Status write_record(std::initializer_list<std::string_view> cells) {
    return write_record<std::initializer_list<std::string_view>>(cells);
  }

  // The table text; the writer is empty afterwards.
  std::string finish() { return std::move(out_); }

 private:
  Status check_count(size_t count);
  void append_cell(std::string_view cell);

  std::string out_;
  size_t header_cells_ = 0;
  bool has_header_ = false;
};

// A list of texts as one cell: joined with "|", nothing escaped.
template <class Texts>
std::string csv_list_cell(const Texts& texts) {
  return joined_cell(texts);
}

// Appends one cell: as it is, or between double quotes with every inner
// quote doubled when it holds a comma, a double quote, a carriage return or
// a line feed, so that no reader can split the record inside it.
void append_csv_field(std::string& out, std::string_view cell);

// The table as CSV: the header record, then one record per row.
Result<std::string> csv_table_text(const TextTable& table);

inline std::string_view csv_bool_cell(bool value) { return value ? "true" : "false"; }

}  // namespace trovlet
