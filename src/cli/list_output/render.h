#pragma once
// The list renderer: rows of text cells under fixed headers, printed as an
// aligned table, one line of JSON or CSV. Every list kind and the lint
// output print through it; it only formats (never sorts or filters). It
// writes the text as the rows are made and keeps none of them: JSON and CSV
// take one pass over the rows, the table two, the first measuring the
// columns. Every output ends with a line feed.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args/value_enums.h"
#include "support/text_sink.h"
#include "support/text_table.h"

namespace trovlet {

// One cell per header, in column order.
using ListRow = TextRow;
using ListRows = TextRows;
using ListCells = std::span<const std::string_view>;

// Takes each row as it is made; the cells live only for the call.
using ListRowVisitor = std::function<void(ListCells)>;
// Makes the rows in their final order and hands each to the visitor. Called
// once per pass, it must make the same rows every time.
using ListRowSource = std::function<void(const ListRowVisitor&)>;

// The most columns a list has (the entity list).
inline constexpr size_t kMaxListColumns = 19;

// Hands a row of owned cells to the visitor.
void visit_row(const ListRowVisitor& visit, const ListRow& row);

// What sets one list's output apart from the plain layout.
struct ListLayout {
  // The table text when there are no rows ("No actors found.\n").
  std::string empty_table;
  // False: a data line ends after its last cell, without filling spaces.
  bool pad_last_cell = true;
  // Columns whose cells ("true", "false") are JSON literals, not strings.
  std::span<const size_t> json_literal_columns = {};
};

// The plain layout: "No {label} found.\n" when empty, every column padded,
// every JSON value a string.
ListLayout plain_layout(std::string_view label);

// Writes the list into the sink (the caller finishes it); once the sink has
// failed, no more rows are written.
void write_list(std::span<const std::string_view> headers, const ListRowSource& rows, ListFormat format,
                const ListLayout& layout, TextSink& out);

// The text as one CSV field: quoted when it holds a comma, a double quote,
// a carriage return or a line feed.
std::string csv_field(std::string_view text);

// For each width a run of that many "─", the runs joined by two spaces.
std::string separator_row(std::span<const size_t> widths);

// The width of a cell: its Unicode scalar values (a line feed counts 1, a
// wide character counts 1).
size_t cell_width(std::string_view text);

}  // namespace trovlet
