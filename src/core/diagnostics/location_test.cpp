#include "core/diagnostics/location.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/utf8.h"

namespace trovlet {
namespace {

TEST(LineColumn, CountsCharactersAndLineFeeds) {
  struct Case {
    const char* text;
    size_t offset;
    LineColumn expected;
  };
  const Case cases[] = {
      {"abc", 0, {1, 1}},
      {"", 0, {1, 1}},
      {"abc", 3, {1, 4}},
      {"abc", 99, {1, 4}},           // beyond the end: just after the last character
      {"\xC3\xA9\nab", 4, {2, 2}},   // é is one column; the b
      {"\xC3\xA9\nab", 2, {1, 2}},   // the line feed itself
      {"a\r\nb", 3, {2, 1}},         // a carriage return is a column of its own line
      {"a\r\nb", 2, {1, 3}},
      {"\t\tx", 2, {1, 3}},          // a tab is one column
      {"\n\n\n", 3, {4, 1}},
      {"\n\n\n", 99, {4, 1}},
      {"ab\ncd\nef", 7, {3, 2}},
      {"ab\ncd\nef", 5, {2, 3}},
      {"\xEF\xBB\xBF" "ab", 3, {1, 1}},  // a byte-order mark takes no column
      {"\xEF\xBB\xBF" "ab", 4, {1, 2}},
      {"\xEF\xBB\xBF" "ab", 0, {1, 1}},
      {"\xEF\xBB\xBF\nab", 5, {2, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(line_column(c.text, c.offset), c.expected) << c.text << " @" << c.offset;
}

// The walk the location rule describes, from the top of the text.
LineColumn walk_from_top(std::string_view text, size_t offset) {
  LineColumn at;
  for (size_t pos = 0; pos < text.size() && pos < offset;) {
    if (text[pos] == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
    pos += std::min(utf8_sequence_length(static_cast<unsigned char>(text[pos])), text.size() - pos);
  }
  return at;
}

// Long lines are located from checkpoints; every offset, character starts
// and the bytes inside characters alike, must get the walk's answer.
TEST(LineIndex, LocatesEveryOffsetOfLongLinesAsTheWalk) {
  std::string mixed;
  for (int i = 0; i < 300; ++i) mixed += i % 7 == 0 ? "\xC3\xA9" : i % 11 == 0 ? "\xF0\x9F\x98\x80" : "ab";
  const std::string texts[] = {
      std::string(1000, 'x'),
      mixed,
      mixed + "\n" + std::string(700, 'y') + "\r\n" + mixed,
      "short\n" + mixed + "\n",
  };
  for (const std::string& text : texts) {
    LineIndex index;
    // Ascending, as diagnostics mostly come (each walk resumes the last),
    // then descending and strided (each from a checkpoint).
    for (size_t offset = 0; offset <= text.size() + 1; ++offset)
      ASSERT_EQ(index.locate(text, offset), walk_from_top(text, offset)) << "offset " << offset;
    for (size_t offset = text.size() + 1; offset-- > 0;)
      ASSERT_EQ(index.locate(text, offset), walk_from_top(text, offset)) << "offset " << offset;
    for (size_t offset = 0; offset <= text.size(); offset += 37)
      ASSERT_EQ(index.locate(text, (offset * 7919) % (text.size() + 1)),
                walk_from_top(text, (offset * 7919) % (text.size() + 1)));
  }
}

}  // namespace
}  // namespace trovlet
