#pragma once
// The list renderer: rows of text cells under fixed headers, printed as an
// aligned table, one line of JSON or CSV. Every list kind and the lint
// output print through it; it only formats (never sorts or filters) and
// hands back the whole text, ending with a line feed.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args/value_enums.h"
#include "support/text_table.h"

namespace trovlet {

// One cell per header, in column order.
using ListRow = TextRow;
using ListRows = TextRows;

// What sets one list's output apart from the plain layout.
struct ListLayout {
  // The table text when there are no rows ("No actors found.\n").
  std::string empty_table;
  // False: a data line ends after its last cell, without filling spaces.
  bool pad_last_cell = true;
  // Columns whose cells ("true", "false") are JSON literals, not strings.
  std::span<const size_t> json_literal_columns = {};
};

std::string render_list(std::span<const std::string_view> headers, const ListRows& rows, ListFormat format,
                        const ListLayout& layout);

// The plain layout: "No {label} found.\n" when empty, every column padded,
// every JSON value a string.
std::string render_rows(std::span<const std::string_view> headers, const ListRows& rows, ListFormat format,
                        std::string_view label);

// The text as one CSV field: quoted when it holds a comma, a double quote,
// a carriage return or a line feed.
std::string csv_field(std::string_view text);

// For each width a run of that many "─", the runs joined by two spaces.
std::string separator_row(std::span<const size_t> widths);

// The width of a cell: its Unicode scalar values (a line feed counts 1, a
// wide character counts 1).
size_t cell_width(std::string_view text);

}  // namespace trovlet
