#include "syntax/format/quoting.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(Quoting, QuoteStringChangesOnlyDoubleQuotes) {
  EXPECT_EQ(quote_string(""), "\"\"");
  EXPECT_EQ(quote_string("a b"), "\"a b\"");
  EXPECT_EQ(quote_string("say \"hi\""), "\"say 'hi'\"");
  EXPECT_EQ(quote_string("a\\b\nc\xC3\xA9"), "\"a\\b\nc\xC3\xA9\"");
}

TEST(Quoting, FormatWordStandsBareWhereItReadsBack) {
  struct Case {
    const char* text;
    const char* clause_value;
    const char* default_value;
  };
  const Case cases[] = {
      {"GET", "GET", "GET"},
      {"_a1", "_a1", "_a1"},
      {"true", "true", "true"},  // a soft word is an identifier
      {"", "\"\"", "\"\""},
      {"0", "\"0\"", "\"0\""},
      {"1a", "\"1a\"", "\"1a\""},
      {"x-y", "\"x-y\"", "\"x-y\""},
      {"a.b", "\"a.b\"", "\"a.b\""},
      {"a b", "\"a b\"", "\"a b\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\"", "\"caf\xC3\xA9\""},
      // Element keywords and `property` are words of a clause value, not of @default.
      {"usecase", "usecase", "\"usecase\""},
      {"state", "state", "\"state\""},
      {"property", "property", "\"property\""},
      // Keywords no slot takes as a word.
      {"now", "\"now\"", "\"now\""},
      {"Int", "\"Int\"", "\"Int\""},
      {"module", "\"module\"", "\"module\""},
      {"and", "\"and\"", "\"and\""},
      // Reads back as "valueobject".
      {"value_object", "\"value_object\"", "\"value_object\""},
      {"valueobject", "valueobject", "\"valueobject\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_word(c.text, WordSlot::ClauseValue), c.clause_value) << c.text;
    EXPECT_EQ(format_word(c.text, WordSlot::DefaultValue), c.default_value) << c.text;
  }
}

}  // namespace
}  // namespace trovlet
