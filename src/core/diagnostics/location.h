#pragma once
// Line and column of a byte offset, as diagnostics print them.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trovlet {

struct LineColumn {
  uint32_t line = 1;
  uint32_t column = 1;

  friend bool operator==(const LineColumn&, const LineColumn&) = default;
};

// Both count from 1. Only a line feed starts a new line; every other
// character, a tab or a carriage return included, is one column. Walks the
// text character by character and stops at the first character whose first
// byte lies at or after `offset`, or at the end of the text. Bytes that are
// not valid UTF-8 count one column each.
LineColumn line_column(std::string_view text, size_t offset);

}  // namespace trovlet
