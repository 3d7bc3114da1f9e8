#pragma once
// Line and column of a byte offset, as diagnostics print them.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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

// The offsets at which the lines of one text start, so that locating many
// diagnostics in one file costs a search each instead of a walk from the top.
class LineIndex {
 public:
  LineIndex() = default;
  explicit LineIndex(std::string_view text);

  // Same answer as line_column(text, offset) for the text it was built from.
  LineColumn locate(std::string_view text, size_t offset) const;

 private:
  std::vector<size_t> line_starts_;
};

}  // namespace trovlet
