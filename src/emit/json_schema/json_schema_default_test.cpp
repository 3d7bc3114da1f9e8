/*
 * Runs a table of default texts through json_schema_default and compares the compact JSON. Quotes
 * in the expected text show that the default was kept as a string, their absence that it was read
 * as a typed value.
 */
#include <gtest/gtest.h>

#include "emit/json_schema/json_schema.h"
#include "support/json/json_text.h"

namespace trovlet {
namespace {

TEST(JsonSchemaDefault, TypedByTheColumnTypeOrKeptAsText) {
  using T = ColumnTypeKind;
  struct Case {
    T type;
    const char* text;
    const char* json;
  };
  // The edges matter most: -9223372036854775808 is the smallest int64_t, while 9223372036854775808
  // is one above the largest and stays text. 1e999 overflows a double and stays text, but 1e-999
  // underflows to 0.0. strtod alone would read 0x10 as 16; the decimal text check stops it first.
  const Case cases[] = {
      {T::Int, "3", "3"},
      {T::Int, "+5", "5"},
      {T::Int, "007", "7"},
      {T::Int, "-9223372036854775808", "-9223372036854775808"},
      {T::Int, "9223372036854775808", "\"9223372036854775808\""},
      {T::Int, "", "\"\""},
      {T::Int, "-", "\"-\""},
      {T::Int, " 1", "\" 1\""},
      {T::Int, "1.0", "\"1.0\""},
      {T::Money, "10", "10.0"},
      {T::Money, "-2.50", "-2.5"},
      {T::Decimal, ".5", "0.5"},
      {T::Decimal, "5.", "5.0"},
      {T::Decimal, "+1e3", "1000.0"},
      {T::Decimal, "1E-7", "1e-7"},
      {T::Money, "1e999", "\"1e999\""},
      {T::Money, "1e-999", "0.0"},
      {T::Money, "abc", "\"abc\""},
      {T::Money, "inf", "\"inf\""},
      {T::Money, "NaN", "\"NaN\""},
      {T::Money, ".", "\".\""},
      {T::Money, "1e", "\"1e\""},
      {T::Money, "0x10", "\"0x10\""},
      {T::Bool, "true", "true"},
      {T::Bool, "false", "false"},
      {T::Bool, "True", "\"True\""},
      {T::Bool, "yes", "\"yes\""},
      {T::String, "42", "\"42\""},
      {T::DateTime, "now", "\"now\""},
      {T::Enum, "pending", "\"pending\""},
  };
  // EXPECT_EQ goes on after a mismatch, and the streamed text tells which row failed.
  for (const Case& c : cases)
    EXPECT_EQ(json_compact_text(json_schema_default(c.type, c.text)), c.json) << c.text;
}

}  // namespace
}  // namespace trovlet
