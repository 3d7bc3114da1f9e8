#pragma once
// Cell texts shared by the list kinds: an absent clause is the empty cell,
// a list of texts is joined by "|" (nothing sorted or escaped), a flag is
// "true" or "false".

#include <optional>
#include <string>
#include <string_view>

#include "support/csv_writer.h"

namespace trovlet {

inline std::string optional_cell(const std::optional<std::string>& text) { return text ? *text : std::string(); }

template <class Texts>
std::string joined_cell(const Texts& texts) {
  return csv_list_cell(texts);
}

inline std::string flag_cell(bool value) { return std::string(csv_bool_cell(value)); }

}  // namespace trovlet
