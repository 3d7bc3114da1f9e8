/*
 * Prints rows of text cells as a terminal table, a JSON array or CSV. write_list picks the writer,
 * and the writer hands the row source a callback that formats one row into a reused string and
 * sends it to the sink. The table writer runs the source twice, so a source that changed between
 * the runs would break the alignment. Once the sink has failed the callbacks return at once,
 * though the source still runs to its end.
 */
#include "cli/list_output/render.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "support/check.h"
#include "support/csv_writer.h"
#include "support/json/json_text.h"
#include "support/terminal_text.h"

namespace trovlet {

namespace {

constexpr std::string_view kColumnGap = "  ";
constexpr std::string_view kSeparator = "─";

void append_padded(std::string& out, std::string_view text, size_t width) {
  out += text;
  // The width counts characters, not bytes: "é" has two bytes but fills one column. Text wider
  // than the width is kept whole.
  const size_t used = cell_width(text);
  if (used < width) out.append(width - used, ' ');
}

void check_row_width(std::span<const std::string_view> headers, ListCells cells) {
  TROVLET_CHECK(cells.size() == headers.size(), "a list row has one cell per header");
}

// A table is read on a terminal: its cells show control characters escaped,
// as messages do, and are measured as shown. JSON and CSV keep the text.
void write_table(std::span<const std::string_view> headers, const ListRowSource& rows, const ListLayout& layout,
                 TextSink& out) {
  std::vector<size_t> widths(headers.size());
  for (size_t column = 0; column < headers.size(); ++column) widths[column] = cell_width(headers[column]);
  bool any = false;
  // Reused for each cell, so a view from terminal_view is used up before the next call.
  std::string scratch;
  rows([&](ListCells cells) {
    check_row_width(headers, cells);
    any = true;
    for (size_t column = 0; column < headers.size(); ++column)
      widths[column] = std::max(widths[column], cell_width(terminal_view(cells[column], scratch)));
  });
  // An empty table is this text alone, without header or separator.
  if (!any) {
    out.write(layout.empty_table);
    return;
  }
  std::string line;
  for (size_t column = 0; column < headers.size(); ++column) {
    if (column > 0) line += kColumnGap;
    // Only ASCII letters change, each for one byte, so the widths measured on the original header
    // still hold.
    std::string upper(headers[column]);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    append_padded(line, upper, widths[column]);
  }
  line += '\n';
  line += separator_row(widths);
  line += '\n';
  out.write(line);
  rows([&](ListCells cells) {
    if (out.failed()) return;  // the rest would be lost as well
    check_row_width(headers, cells);
    line.clear();
    for (size_t column = 0; column < headers.size(); ++column) {
      if (column > 0) line += kColumnGap;
      const bool last = column + 1 == headers.size();
      // Width 0 turns padding off for the last cell only; the header and separator above it keep
      // the full column width.
      append_padded(line, terminal_view(cells[column], scratch), last && !layout.pad_last_cell ? 0 : widths[column]);
    }
    line += '\n';
    out.write(line);
  });
}

void write_json(std::span<const std::string_view> headers, const ListRowSource& rows, const ListLayout& layout,
                TextSink& out) {
  out.put('[');
  bool first = true;
  std::string object;
  rows([&](ListCells cells) {
    if (out.failed()) return;
    check_row_width(headers, cells);
    object.clear();
    // The comma goes before each object but the first, so the source need not know which row is
    // last.
    if (!first) object += ',';
    first = false;
    object += '{';
    for (size_t column = 0; column < headers.size(); ++column) {
      if (column > 0) object += ',';
      append_json_string(object, headers[column]);
      object += ':';
      const bool literal = std::find(layout.json_literal_columns.begin(), layout.json_literal_columns.end(),
                                     column) != layout.json_literal_columns.end();
      // A literal cell is copied unquoted and must itself be valid JSON; an empty one would leave
      // its key without a value.
      if (literal)
        object += cells[column];
      else
        append_json_string(object, cells[column]);
    }
    object += '}';
    out.write(object);
  });
  out.write("]\n");
}

void write_csv(std::span<const std::string_view> headers, const ListRowSource& rows, TextSink& out) {
  std::string line;
  for (size_t column = 0; column < headers.size(); ++column) {
    if (column > 0) line += ',';
    // Headers are written as they are, so they must not need CSV quoting.
    line += headers[column];
  }
  line += '\n';
  out.write(line);
  rows([&](ListCells cells) {
    if (out.failed()) return;
    check_row_width(headers, cells);
    line.clear();
    for (size_t column = 0; column < headers.size(); ++column) {
      if (column > 0) line += ',';
      append_csv_field(line, cells[column]);
    }
    line += '\n';
    out.write(line);
  });
}

}  // namespace

void visit_row(const ListRowVisitor& visit, const ListRow& row) {
  // The check comes before the copy, which would otherwise run past the fixed array.
  TROVLET_CHECK(row.size() <= kMaxListColumns, "a list has at most kMaxListColumns columns");
  std::array<std::string_view, kMaxListColumns> cells;
  std::copy(row.begin(), row.end(), cells.begin());
  // The cells are views of the row's strings, valid only until this call returns.
  visit(ListCells(cells.data(), row.size()));
}

// "a─" has four bytes, two of them continuation bytes, so its width is 2.
size_t cell_width(std::string_view text) {
  // Every byte but a UTF-8 continuation byte starts a character.
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string separator_row(std::span<const size_t> widths) {
  std::string out;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) out += kColumnGap;
    // "─" takes several bytes, so it is appended once per column rather than by a character fill;
    // widths 2 and 3 give "──  ───".
    for (size_t n = 0; n < widths[i]; ++n) out += kSeparator;
  }
  return out;
}

std::string csv_field(std::string_view text) {
  std::string out;
  append_csv_field(out, text);
  return out;
}

ListLayout plain_layout(std::string_view label) { return ListLayout{fmt::format("No {} found.\n", label)}; }

void write_list(std::span<const std::string_view> headers, const ListRowSource& rows, ListFormat format,
                const ListLayout& layout, TextSink& out) {
  // A new ListFormat value needs a case here, or nothing is written for it. CSV takes no layout:
  // its empty list is the header line.
  switch (format) {
    case ListFormat::Table: write_table(headers, rows, layout, out); break;
    case ListFormat::Json: write_json(headers, rows, layout, out); break;
    case ListFormat::Csv: write_csv(headers, rows, out); break;
  }
}

}  // namespace trovlet
