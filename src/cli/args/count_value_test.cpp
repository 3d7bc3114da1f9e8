/*
 * Runs parse_count over a table of words, each with either its value or the exact reason for
 * refusal.
 */
#include "cli/args/count_value.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(CountValue, ConvertsOrGivesTheReason) {
  struct Case {
    std::string_view word;
    uint64_t value;
    std::string_view reason;  // empty when the word converts
  };
  // Leading zeros do not count towards overflow: the long word with many of them still gives the
  // maximum, while the maximum plus one is refused. A sign with no digits is an invalid digit, not
  // an empty string.
  const Case cases[] = {
      {"0", 0, ""},
      {"256", 256, ""},
      {"+5", 5, ""},
      {"007", 7, ""},
      {"18446744073709551615", 18446744073709551615u, ""},
      {"000000000000000000000018446744073709551615", 18446744073709551615u, ""},
      {"", 0, "cannot parse integer from empty string"},
      {"+", 0, "invalid digit found in string"},
      {"-", 0, "invalid digit found in string"},
      {"-1", 0, "invalid digit found in string"},
      {"++5", 0, "invalid digit found in string"},
      {" 5", 0, "invalid digit found in string"},
      {"5 ", 0, "invalid digit found in string"},
      {"1_000", 0, "invalid digit found in string"},
      {"0x10", 0, "invalid digit found in string"},
      {"18446744073709551616", 0, "number too large to fit in target type"},
      {"99999999999999999999999", 0, "number too large to fit in target type"},
  };
  for (const Case& c : cases) {
    Result<uint64_t> result = parse_count(c.word);
    // The ok() assertions are fatal because the next line reads the value or the error, which
    // exists only in the matching state.
    if (c.reason.empty()) {
      ASSERT_TRUE(result.ok()) << c.word;
      EXPECT_EQ(*result, c.value) << c.word;
    } else {
      ASSERT_FALSE(result.ok()) << c.word;
      EXPECT_EQ(result.error().message(), c.reason) << c.word;
    }
  }
}

}  // namespace
}  // namespace trovlet
