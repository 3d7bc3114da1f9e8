#include "cli/list_output/render.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "support/check.h"
#include "support/csv_writer.h"
#include "support/json/json_text.h"

namespace trovlet {

namespace {

constexpr std::string_view kColumnGap = "  ";
constexpr std::string_view kSeparator = "─";

void append_padded(std::string& out, std::string_view text, size_t width) {
  out += text;
  const size_t used = cell_width(text);
  if (used < width) out.append(width - used, ' ');
}

void check_row_width(std::span<const std::string_view> headers, ListCells cells) {
  TROVLET_CHECK(cells.size() == headers.size(), "a list row has one cell per header");
}

void write_table(std::span<const std::string_view> headers, const ListRowSource& rows, const ListLayout& layout,
                 ChunkedText& out) {
  std::vector<size_t> widths(headers.size());
  for (size_t column = 0; column < headers.size(); ++column) widths[column] = cell_width(headers[column]);
  bool any = false;
  rows([&](ListCells cells) {
    check_row_width(headers, cells);
    any = true;
    for (size_t column = 0; column < headers.size(); ++column)
      widths[column] = std::max(widths[column], cell_width(cells[column]));
  });
  std::string& text = out.text();
  if (!any) {
    text += layout.empty_table;
    return;
  }
  for (size_t column = 0; column < headers.size(); ++column) {
    if (column > 0) text += kColumnGap;
    std::string upper(headers[column]);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    append_padded(text, upper, widths[column]);
  }
  text += '\n';
  text += separator_row(widths);
  text += '\n';
  rows([&](ListCells cells) {
    check_row_width(headers, cells);
    for (size_t column = 0; column < headers.size(); ++column) {
      if (column > 0) text += kColumnGap;
      const bool last = column + 1 == headers.size();
      append_padded(text, cells[column], last && !layout.pad_last_cell ? 0 : widths[column]);
    }
    text += '\n';
    out.cut_point();
  });
}

void write_json(std::span<const std::string_view> headers, const ListRowSource& rows, const ListLayout& layout,
                ChunkedText& out) {
  std::string& text = out.text();
  text += '[';
  bool first = true;
  rows([&](ListCells cells) {
    check_row_width(headers, cells);
    if (!first) text += ',';
    first = false;
    text += '{';
    for (size_t column = 0; column < headers.size(); ++column) {
      if (column > 0) text += ',';
      append_json_string(text, headers[column]);
      text += ':';
      const bool literal = std::find(layout.json_literal_columns.begin(), layout.json_literal_columns.end(),
                                     column) != layout.json_literal_columns.end();
      if (literal)
        text += cells[column];
      else
        append_json_string(text, cells[column]);
    }
    text += '}';
    out.cut_point();
  });
  text += "]\n";
}

void write_csv(std::span<const std::string_view> headers, const ListRowSource& rows, ChunkedText& out) {
  std::string& text = out.text();
  for (size_t column = 0; column < headers.size(); ++column) {
    if (column > 0) text += ',';
    text += headers[column];
  }
  text += '\n';
  rows([&](ListCells cells) {
    check_row_width(headers, cells);
    for (size_t column = 0; column < headers.size(); ++column) {
      if (column > 0) text += ',';
      append_csv_field(text, cells[column]);
    }
    text += '\n';
    out.cut_point();
  });
}

}  // namespace

void visit_row(const ListRowVisitor& visit, const ListRow& row) {
  TROVLET_CHECK(row.size() <= kMaxListColumns, "a list has at most kMaxListColumns columns");
  std::array<std::string_view, kMaxListColumns> cells;
  std::copy(row.begin(), row.end(), cells.begin());
  visit(ListCells(cells.data(), row.size()));
}

size_t cell_width(std::string_view text) {
  // Every byte but a UTF-8 continuation byte starts a character.
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string separator_row(std::span<const size_t> widths) {
  std::string out;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) out += kColumnGap;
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
                const ListLayout& layout, ChunkedText& out) {
  switch (format) {
    case ListFormat::Table: write_table(headers, rows, layout, out); break;
    case ListFormat::Json: write_json(headers, rows, layout, out); break;
    case ListFormat::Csv: write_csv(headers, rows, out); break;
  }
  out.flush();
}

std::string render_list(std::span<const std::string_view> headers, const ListRows& rows, ListFormat format,
                        const ListLayout& layout) {
  ChunkedText out;
  write_list(
      headers, [&](const ListRowVisitor& visit) {
        for (const ListRow& row : rows) visit_row(visit, row);
      },
      format, layout, out);
  return out.take();
}

std::string render_rows(std::span<const std::string_view> headers, const ListRows& rows, ListFormat format,
                        std::string_view label) {
  return render_list(headers, rows, format, plain_layout(label));
}

}  // namespace trovlet
