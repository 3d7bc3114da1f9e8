#include "core/model/column_def.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace trovlet {
namespace {

// An Enum of `filler` distinct variants, then some that repeat or differ
// only in letter case, then `filler` more.
ColumnDef enum_column(int filler) {
  ColumnDef c;
  c.name = "status";
  c.column_type.kind = ColumnTypeKind::Enum;
  for (int i = 0; i < filler; ++i) c.column_type.variants.push_back("f" + std::to_string(i));
  for (const char* v : {"pending", "PAID", "Paid", "paid", "pending", "\xC3\x9C" "ber"})
    c.column_type.variants.emplace_back(v);
  for (int i = 0; i < filler; ++i) c.column_type.variants.push_back("g" + std::to_string(i));
  index_variants(c);
  return c;
}

// A lookup finds the first variant that matches, whether the Enum is short
// enough to be scanned or long enough to be indexed: a repeated variant or
// one that differs only in case never hides the first.
TEST(EnumVariants, LookupFindsTheFirstMatchingVariant) {
  struct Case {
    const char* text;
    std::optional<size_t> exact;          // offset past the filler
    std::optional<size_t> ignoring_case;  // likewise
  };
  const Case cases[] = {
      {"pending", 0, 0}, {"PENDING", std::nullopt, 0}, {"paid", 3, 1},     {"Paid", 2, 1},
      {"PAID", 1, 1},    {"pAiD", std::nullopt, 1},    {"shipped", std::nullopt, std::nullopt},
      // Only ASCII letters fold: a UTF-8 letter compares as it is.
      {"\xC3\x9C" "BER", std::nullopt, 5}, {"\xC3\xBC" "ber", std::nullopt, std::nullopt},
  };
  for (int filler : {0, 5, 2000}) {
    const ColumnDef column = enum_column(filler);
    EXPECT_EQ(column.variant_positions != nullptr, filler > 5) << filler;
    auto shifted = [&](std::optional<size_t> at) -> std::optional<size_t> {
      return at ? std::optional<size_t>(*at + filler) : std::nullopt;
    };
    for (const Case& c : cases) {
      EXPECT_EQ(variant_position(column, c.text), shifted(c.exact)) << filler << " " << c.text;
      EXPECT_EQ(variant_position_ignoring_case(column, c.text), shifted(c.ignoring_case)) << filler << " " << c.text;
    }
    EXPECT_EQ(variant_position(column, "g0"), filler > 0 ? std::optional<size_t>(filler + 6) : std::nullopt);
  }
}

// A copy whose variants change after the index was made is looked up by
// its variants as they are, never by the stale index; a column of another
// type has no variants to find.
TEST(EnumVariants, ChangedVariantsAndOtherTypes) {
  ColumnDef column = enum_column(100);
  column.column_type.variants.insert(column.column_type.variants.begin(), "new");
  EXPECT_EQ(variant_position(column, "new"), 0u);
  EXPECT_EQ(variant_position_ignoring_case(column, "PENDING"), 101u);
  column.column_type.kind = ColumnTypeKind::String;
  EXPECT_EQ(variant_position(column, "new"), std::nullopt);
  EXPECT_EQ(variant_position_ignoring_case(column, "new"), std::nullopt);
}

}  // namespace
}  // namespace trovlet
