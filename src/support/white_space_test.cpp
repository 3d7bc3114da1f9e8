/*
 * Trims texts with ASCII and wider white space, and probes the format and separator table at the
 * edges of its ranges and in the gaps between them.
 */
#include "support/white_space.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(WhiteSpace, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {" a b ", "a b"},
      {"\t\n\v\f\r x \r\n", "x"},
      {"\u00A0\u3000x\u2028\u2029\u205F", "x"},
      {"\u0085x\u1680\u200A\u202F", "x"},
      {"\u200Bx", "\u200Bx"},  // zero-width space has no White_Space property
      {"über ", "über"},
  };
  for (const Case& c : cases) EXPECT_EQ(trim_white_space(c.in), c.out) << c.in;
}

// The first list has both ends of ranges, such as 600 and 605; the second has neighbours such as
// 606, and 2065, the single code point between two ranges. U+0085 is white space for trimming but
// belongs to neither class here.
TEST(WhiteSpace, FormatCharactersAndSeparators) {
  for (char32_t c : {0x20, 0xA0, 0xAD, 0x600, 0x605, 0x61C, 0x180E, 0x2007, 0x200B, 0x200F, 0x2028, 0x2029, 0x202E,
                     0x202F, 0x2060, 0x2066, 0x206F, 0x3000, 0xFEFF, 0xFFF9, 0x1343F, 0x1D17A, 0xE0001, 0xE0020,
                     0xE007F})
    EXPECT_TRUE(is_format_or_separator(c)) << std::hex << static_cast<uint32_t>(c);
  // Invisible too, but letters, marks and symbols: a variation selector is
  // part of an emoji.
  for (char32_t c : {0x1F, 0x21, 0x85, 0x9F, 0xAC, 0xAE, 0x606, 0x2010, 0x2065, 0x3164, 0xFE0F, 0xFEFE, 0xFF00,
                     0xE0000, 0xE0002, 0xE0080, 0x10FFFF})
    EXPECT_FALSE(is_format_or_separator(c)) << std::hex << static_cast<uint32_t>(c);
}

}  // namespace
}  // namespace trovlet
