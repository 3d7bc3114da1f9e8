#include "core/model/element_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovlet {
namespace {

ColumnDef column(std::string name, ColumnTypeKind kind) {
  ColumnDef c;
  c.name = std::move(name);
  c.column_type.kind = kind;
  return c;
}

// A lookup finds the first column of a name, whether the entity is short
// enough to be scanned or long enough to be indexed, and whether the column
// was added before or after the index was made.
TEST(EntityColumns, LookupFindsTheFirstColumnOfAName) {
  struct Case {
    const char* name;
    int filler;  // distinct columns before the repeated ones
  };
  const Case cases[] = {
      {"five columns", 2},
      {"sixteen, scanned; indexed once the copy grows", 13},
      {"seventeen, indexed by the last one added", 14},
      {"eighteen", 15},
      {"forty-three", 40},
  };
  for (const Case& c : cases) {
    EntityRecord entity;
    for (int i = 0; i < c.filler; ++i) add_column(entity, column("c" + std::to_string(i), ColumnTypeKind::Int));
    add_column(entity, column("key", ColumnTypeKind::String));
    add_column(entity, column("key", ColumnTypeKind::Money));
    add_column(entity, column("tail", ColumnTypeKind::Bool));
    const auto first = static_cast<size_t>(c.filler);
    EXPECT_EQ(column_position(entity, "key"), first) << c.name;
    ASSERT_NE(find_column(entity, "key"), nullptr) << c.name;
    EXPECT_EQ(find_column(entity, "key")->column_type.kind, ColumnTypeKind::String) << c.name;
    EXPECT_EQ(column_position(entity, "tail"), first + 2) << c.name;
    EXPECT_EQ(column_position(entity, "c0"), c.filler > 0 ? std::optional<size_t>(0) : std::nullopt) << c.name;
    EXPECT_EQ(find_column(entity, "ke"), nullptr) << c.name;
    EXPECT_EQ(find_column(entity, "keys"), nullptr) << c.name;
    EXPECT_EQ(find_column(entity, ""), nullptr) << c.name;

    // A copy looks up the same; a column added later is found, a repeat of
    // an earlier name is not.
    EntityRecord copy = entity;
    add_column(copy, column("late", ColumnTypeKind::Date));
    add_column(copy, column("tail", ColumnTypeKind::Int));
    EXPECT_EQ(column_position(copy, "late"), first + 3) << c.name;
    EXPECT_EQ(column_position(copy, "tail"), first + 2) << c.name;
    EXPECT_EQ(column_position(entity, "late"), std::nullopt) << c.name;
  }
}

}  // namespace
}  // namespace trovlet
