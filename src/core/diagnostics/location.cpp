#include "core/diagnostics/location.h"

#include <algorithm>
#include <cstring>

#include "support/utf8.h"

namespace trovlet {

namespace {

// Lines longer than this get checkpoints this far apart.
constexpr size_t kCheckpointStride = 256;

// The character walk: the position after the character at `pos`.
size_t next_character(std::string_view text, size_t pos) {
  size_t length = utf8_sequence_length(static_cast<unsigned char>(text[pos]));
  return pos + std::min(length, text.size() - pos);
}

// Where the walk of the line starting at `line_start` begins: a byte-order
// mark at the start of the text is no character of it.
size_t first_character(std::string_view text, size_t line_start) {
  return line_start == 0 && text.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : line_start;
}

}  // namespace

LineColumn line_column(std::string_view text, size_t offset) { return LineIndex().locate(text, offset); }

void LineIndex::build(std::string_view text) const {
  built_ = true;
  line_starts_.push_back(0);
  for (const char* p = text.data(), *end = text.data() + text.size();
       (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr;) {
    ++p;
    line_starts_.push_back(static_cast<size_t>(p - text.data()));
  }
  for (size_t line = 0; line < line_starts_.size(); ++line) {
    const size_t start = first_character(text, line_starts_[line]);
    const size_t end = line + 1 < line_starts_.size() ? line_starts_[line + 1] : text.size();
    if (end - start <= kCheckpointStride) continue;
    uint32_t column = 1;
    size_t next_mark = start + kCheckpointStride;
    for (size_t pos = start; pos < end; pos = next_character(text, pos), ++column) {
      if (pos < next_mark) continue;
      checkpoints_.push_back({pos, column});
      next_mark = pos + kCheckpointStride;
    }
  }
}

LineColumn LineIndex::locate(std::string_view text, size_t offset) const {
  if (!built_) build(text);
  // Every newline before the offset has started a line.
  const size_t limit = std::min(offset, text.size());
  auto line = std::upper_bound(line_starts_.begin(), line_starts_.end(), limit);
  const size_t line_start = *(line - 1);
  // Resume the walk at the last checkpoint of this line at or before the offset.
  size_t pos = first_character(text, line_start);
  uint32_t column = 1;
  auto mark = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), limit,
                               [](size_t at, const Checkpoint& c) { return at < c.offset; });
  if (mark != checkpoints_.begin() && (mark - 1)->offset >= line_start) {
    pos = (mark - 1)->offset;
    column = (mark - 1)->column;
  }
  const auto line_number = static_cast<size_t>(line - line_starts_.begin());
  if (last_line_ == line_number && last_.offset > pos && last_.offset <= limit) {
    pos = last_.offset;
    column = last_.column;
  }
  for (; pos < limit; pos = next_character(text, pos)) ++column;
  last_ = {pos, column};
  last_line_ = line_number;
  return {static_cast<uint32_t>(line_number), column};
}

}  // namespace trovlet
