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

// Locates many offsets of one text, each in time bounded by a constant
// walk: where the lines start, and on long lines the column at every few
// hundred bytes, so that n diagnostics on one long line cost O(text + n),
// not n walks from the line's start. Offsets asked in ascending order, as
// diagnostics mostly come, resume the walk where the last one ended. Built
// on the first query, since most files of a run locate nothing.
class LineIndex {
 public:
  // Same answer as line_column(text, offset); `text` is the same text on every call.
  LineColumn locate(std::string_view text, size_t offset) const;

 private:
  struct Checkpoint {
    size_t offset;    // where a character starts
    uint32_t column;  // its column
  };

  void build(std::string_view text) const;

  mutable bool built_ = false;
  mutable Checkpoint last_{0, 1};  // where the last walk ended
  mutable size_t last_line_ = 0;   // and on which line (0: none yet)
  mutable std::vector<size_t> line_starts_;
  mutable std::vector<Checkpoint> checkpoints_;  // ascending offsets
};

}  // namespace trovlet
