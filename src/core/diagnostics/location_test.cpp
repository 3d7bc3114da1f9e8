#include "core/diagnostics/location.h"

#include <gtest/gtest.h>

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
  };
  for (const Case& c : cases) EXPECT_EQ(line_column(c.text, c.offset), c.expected) << c.text << " @" << c.offset;
}

}  // namespace
}  // namespace trovlet
