/*
 * Runs both setting parsers over tables of texts, where an expected 0 stands for a refusal; that
 * is free to use because both lower bounds are above 0. A refusal must also give the exact message
 * with the text quoted in it, so a change of wording or bounds shows up here.
 */
#include "support/tool_limits.h"

#include <gtest/gtest.h>

#include <string>

namespace trovlet {
namespace {

using std::chrono::seconds;

TEST(ToolLimits, TimeLimitIsWholeSecondsOrTheDefault) {
  struct Case {
    const char* setting;
    long long expected;  // 0: refused
  };
  // 77 differs from the built-in defaults, so the null and empty cases prove that the caller's
  // fallback comes back. 604800 is 7 * 24 * 3600, the largest value accepted; the twenty-digit
  // text fails in the conversion, before the bound is compared.
  const Case cases[] = {{nullptr, 77}, {"", 77},    {"1", 1},    {"600", 600}, {"604800", 604800}, {"0", 0},
                        {"-5", 0},     {"+5", 0},   {"1.5", 0},  {"10s", 0},   {" 10", 0},         {"604801", 0},
                        {"99999999999999999999", 0}, {"ten", 0}};
  for (const Case& c : cases) {
    Result<seconds> limit = parse_time_limit("TROVLET_TLC_TIMEOUT", c.setting, seconds(77));
    const std::string shown = c.setting ? c.setting : "(unset)";
    if (c.expected == 0) {
      ASSERT_FALSE(limit.ok()) << shown;
      EXPECT_EQ(limit.error().message(),
                "TROVLET_TLC_TIMEOUT must be a whole number of seconds from 1 to 604800, not `" + shown + "`");
    } else {
      ASSERT_TRUE(limit.ok()) << shown;
      EXPECT_EQ(limit->count(), c.expected) << shown;
    }
  }
}

TEST(ToolLimits, HeapLimitInMebibytesOrGibibytes) {
  struct Case {
    const char* setting;
    int expected;  // 0: refused
  };
  // `1025g` passes the cap on the bare amount and fails only after the multiplication: 1025 * 1024
  // is 1049600, above 1048576. `2gb` and `2k` keep their last letter, so the digits are refused.
  const Case cases[] = {{nullptr, kDefaultPlantUmlHeapMib}, {"", kDefaultPlantUmlHeapMib},
                        {"512", 512},  {"512m", 512},  {"512M", 512}, {"2g", 2048}, {"2G", 2048},
                        {"16m", 16},   {"1024g", 1048576},
                        {"15m", 0},    {"0", 0},       {"1025g", 0},  {"g", 0},     {"m", 0},
                        {"2gb", 0},    {"1.5g", 0},    {"-1g", 0},    {"2k", 0},    {"lots", 0}};
  for (const Case& c : cases) {
    Result<int> heap = parse_heap_limit(c.setting);
    const std::string shown = c.setting ? c.setting : "(unset)";
    if (c.expected == 0) {
      ASSERT_FALSE(heap.ok()) << shown;
      EXPECT_EQ(heap.error().message(),
                "TROVLET_PLANTUML_HEAP must be a heap size from 16m to 1024g, such as 512m or 2g (a bare number is "
                "mebibytes), not `" + shown + "`");
    } else {
      ASSERT_TRUE(heap.ok()) << shown;
      EXPECT_EQ(*heap, c.expected) << shown;
    }
  }
}

}  // namespace
}  // namespace trovlet
