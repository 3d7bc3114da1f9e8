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

}  // namespace
}  // namespace trovlet
