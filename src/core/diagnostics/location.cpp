#include "core/diagnostics/location.h"

#include <algorithm>
#include <cstring>

#include "support/utf8.h"

namespace trovlet {

namespace {

// Counts the characters from `from` up to the first one starting at or after `offset`.
uint32_t columns_between(std::string_view text, size_t from, size_t offset) {
  uint32_t column = 1;
  size_t pos = from;
  while (pos < text.size() && pos < offset) {
    ++column;
    size_t length = utf8_sequence_length(static_cast<unsigned char>(text[pos]));
    pos += length <= text.size() - pos ? length : text.size() - pos;
  }
  return column;
}

}  // namespace

LineColumn line_column(std::string_view text, size_t offset) { return LineIndex(text).locate(text, offset); }

LineIndex::LineIndex(std::string_view text) {
  line_starts_.push_back(0);
  for (const char* p = text.data(), *end = text.data() + text.size();
       (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr;) {
    ++p;
    line_starts_.push_back(static_cast<size_t>(p - text.data()));
  }
}

LineColumn LineIndex::locate(std::string_view text, size_t offset) const {
  if (line_starts_.empty()) return LineIndex(text).locate(text, offset);
  // Every newline before the offset has started a line.
  size_t limit = std::min(offset, text.size());
  auto it = std::upper_bound(line_starts_.begin(), line_starts_.end(), limit);
  size_t line = static_cast<size_t>(it - line_starts_.begin());
  LineColumn at;
  at.line = static_cast<uint32_t>(line);
  at.column = columns_between(text, line_starts_[line - 1], limit);
  return at;
}

}  // namespace trovlet
