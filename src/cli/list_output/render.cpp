#include "cli/list_output/render.h"

#include <algorithm>

#include <fmt/format.h>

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

std::string render_table(std::span<const std::string_view> headers, const ListRows& rows, const ListLayout& layout) {
  if (rows.empty()) return layout.empty_table;
  std::vector<size_t> widths(headers.size());
  for (size_t column = 0; column < headers.size(); ++column) widths[column] = cell_width(headers[column]);
  for (const ListRow& row : rows)
    for (size_t column = 0; column < headers.size(); ++column)
      widths[column] = std::max(widths[column], cell_width(row[column]));

  std::string out;
  // Every padded line is at least this long; most tables are ASCII.
  if (layout.pad_last_cell) {
    size_t line_size = 1;
    for (size_t width : widths) line_size += width + kColumnGap.size();
    out.reserve(line_size * (rows.size() + 2));
  }
  for (size_t column = 0; column < headers.size(); ++column) {
    if (column > 0) out += kColumnGap;
    std::string upper(headers[column]);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    append_padded(out, upper, widths[column]);
  }
  out += '\n';
  out += separator_row(widths);
  out += '\n';
  for (const ListRow& row : rows) {
    for (size_t column = 0; column < headers.size(); ++column) {
      if (column > 0) out += kColumnGap;
      const bool last = column + 1 == headers.size();
      append_padded(out, row[column], last && !layout.pad_last_cell ? 0 : widths[column]);
    }
    out += '\n';
  }
  return out;
}

std::string render_json(std::span<const std::string_view> headers, const ListRows& rows, const ListLayout& layout) {
  std::string out = "[";
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) out += ',';
    out += '{';
    for (size_t column = 0; column < headers.size(); ++column) {
      if (column > 0) out += ',';
      append_json_string(out, headers[column]);
      out += ':';
      const bool literal = std::find(layout.json_literal_columns.begin(), layout.json_literal_columns.end(),
                                     column) != layout.json_literal_columns.end();
      if (literal)
        out += rows[r][column];
      else
        append_json_string(out, rows[r][column]);
    }
    out += '}';
  }
  out += "]\n";
  return out;
}

std::string render_csv(std::span<const std::string_view> headers, const ListRows& rows) {
  std::string out;
  for (size_t column = 0; column < headers.size(); ++column) {
    if (column > 0) out += ',';
    out += headers[column];
  }
  out += '\n';
  for (const ListRow& row : rows) {
    for (size_t column = 0; column < headers.size(); ++column) {
      if (column > 0) out += ',';
      append_csv_field(out, row[column]);
    }
    out += '\n';
  }
  return out;
}

}  // namespace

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

std::string render_list(std::span<const std::string_view> headers, const ListRows& rows, ListFormat format,
                        const ListLayout& layout) {
  switch (format) {
    case ListFormat::Table: return render_table(headers, rows, layout);
    case ListFormat::Json: return render_json(headers, rows, layout);
    case ListFormat::Csv: return render_csv(headers, rows);
  }
  return {};
}

std::string render_rows(std::span<const std::string_view> headers, const ListRows& rows, ListFormat format,
                        std::string_view label) {
  return render_list(headers, rows, format, ListLayout{fmt::format("No {} found.\n", label)});
}

}  // namespace trovlet
