/*
 * Runs each input through both the check and the repair: valid text must come back unchanged,
 * invalid text with the right number of U+FFFD. Counting is tried on an empty and a mixed text.
 */
#include "support/utf8.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(Utf8, ValidityAndLossyConversion) {
  struct Case {
    std::string in;
    bool valid;
    std::string lossy;
  };
  const std::string r = "\xEF\xBF\xBD";
  // In the long inputs C3 A9 straddles the first eight-byte boundary, FF comes just after the
  // second word, and the lone C3 is that word's last byte.
  Case cases[] = {
      {"abc", true, "abc"},
      {"\xC3\xA9", true, "\xC3\xA9"},
      {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
      {"a\xFF" "b", false, "a" + r + "b"},
      {"\xC3", false, r},
      {"\xE2\x82", false, r},  // truncated sequence is one maximal subpart
      {"\xED\xA0\x80", false, r + r + r},  // surrogates are invalid
      {"\xC0\xAF", false, r + r},           // overlong
      // Long ASCII runs around the other bytes.
      {"abcdefghijklmnop", true, "abcdefghijklmnop"},
      {"abcdefg\xC3\xA9hijklmnop", true, "abcdefg\xC3\xA9hijklmnop"},
      {"abcdefghijklmnop\xFF", false, "abcdefghijklmnop" + r},
      {"abcdefghijklmno\xC3", false, "abcdefghijklmno" + r},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.in), c.valid) << c.in;
    EXPECT_EQ(utf8_lossy(c.in), c.lossy) << c.in;
  }
}

TEST(Utf8, CountsCharacters) {
  EXPECT_EQ(utf8_char_count(""), 0u);
  EXPECT_EQ(utf8_char_count("a\xC3\xA9z"), 3u);
}

}  // namespace
}  // namespace trovlet
