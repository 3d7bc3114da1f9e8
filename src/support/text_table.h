#pragma once
// TextTable: rows of text cells under fixed headers. The csv tables write
// one as CSV; the list output lays the same rows out as a table, JSON or CSV.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trovlet {

using TextRow = std::vector<std::string>;
using TextRows = std::vector<TextRow>;

struct TextTable {
  // Texts of static storage, in column order.
  std::span<const std::string_view> headers;
  // Each row as wide as the headers.
  TextRows rows;
};

// The cell of an optional text: the empty cell when absent.
inline std::string optional_cell(const std::optional<std::string>& text) { return text ? *text : std::string(); }

// "true" or "false".
inline std::string flag_cell(bool value) { return value ? "true" : "false"; }

// A list of texts in one cell: joined by "|" in the order given, nothing
// sorted or escaped.
template <class Texts>
std::string joined_cell(const Texts& texts) {
  std::string cell;
  bool first = true;
  for (const auto& text : texts) {
    if (!first) cell += '|';
    first = false;
    cell += std::string_view(text);
  }
  return cell;
}

}  // namespace trovlet
