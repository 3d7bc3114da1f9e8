#include "support/flat_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovlet {
namespace {

// Key sets that stress the probe: consecutive ids, ids packed above a kind
// (differing only in high bits), keys that agree in all their low bits, and
// the extremes.
struct KeyCase {
  std::string name;
  std::vector<uint64_t> keys;
};

std::vector<KeyCase> key_cases() {
  KeyCase consecutive{"consecutive ids", {}};
  KeyCase packed{"kind in the high word", {}};
  KeyCase low_bits_equal{"equal low bits", {}};
  for (uint64_t i = 0; i < 5000; ++i) {
    consecutive.keys.push_back(i);
    packed.keys.push_back(((i % 7) << 32) | (i / 7));
    low_bits_equal.keys.push_back(i << 40);
  }
  return {consecutive, packed, low_bits_equal, {"extremes", {0, 1, UINT64_MAX, UINT64_MAX - 1, uint64_t{1} << 63}}};
}

TEST(FlatTable, FindsEveryKeyAndNoOtherAcrossGrowth) {
  for (const KeyCase& c : key_cases()) {
    FlatTable table;
    EXPECT_EQ(table.find(c.keys.front()), nullptr) << c.name;  // empty table
    for (size_t i = 0; i < c.keys.size(); ++i) {
      auto [value, inserted] = table.insert(c.keys[i], static_cast<uint32_t>(i));
      EXPECT_TRUE(inserted) << c.name << " " << i;
      EXPECT_EQ(*value, i) << c.name;
    }
    EXPECT_EQ(table.size(), c.keys.size()) << c.name;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      const uint32_t* found = static_cast<const FlatTable&>(table).find(c.keys[i]);
      ASSERT_NE(found, nullptr) << c.name << " " << i;
      EXPECT_EQ(*found, i) << c.name;
    }
    // A key stored already keeps its first value.
    auto [value, inserted] = table.insert(c.keys.back(), 999999);
    EXPECT_FALSE(inserted) << c.name;
    EXPECT_EQ(*value, c.keys.size() - 1) << c.name;
    EXPECT_EQ(table.size(), c.keys.size()) << c.name;
    // Missing keys: neighbours of present ones that are not in the set.
    for (uint64_t missing : {uint64_t{123456789}, (uint64_t{9} << 32) | 1, (uint64_t{7001} << 40) + 1})
      EXPECT_EQ(table.find(missing), nullptr) << c.name << " " << missing;
  }
}

TEST(FlatTable, ValuesAreWritableAndReserveKeepsThemInPlace) {
  FlatTable table;
  table.reserve(1000);
  uint32_t* first = table.insert(42, 1).first;
  for (uint64_t key = 100; key < 1099; ++key) table.insert(key, 0);
  // No growth happened, so the first value is where it was.
  EXPECT_EQ(table.find(42), first);
  *first = 7;
  EXPECT_EQ(*table.find(42), 7u);
}

TEST(FlatTable, AReservedTableHoldsItsCountWithoutMoving) {
  for (size_t count : {1u, 11u, 12u, 13u, 16u, 17u, 100u, 3001u}) {
    FlatTable table;
    table.reserve(count);
    uint32_t* first = table.insert(UINT64_MAX, FlatTable::kMaxValue).first;
    for (uint64_t key = 0; key + 1 < count; ++key) table.insert(key * 0x10001, static_cast<uint32_t>(key));
    EXPECT_EQ(table.size(), count);
    EXPECT_EQ(table.find(UINT64_MAX), first) << count;
    EXPECT_EQ(*first, FlatTable::kMaxValue) << count;
    for (uint64_t key = 0; key + 1 < count; ++key) {
      const uint32_t* value = table.find(key * 0x10001);
      ASSERT_NE(value, nullptr) << count << " " << key;
      EXPECT_EQ(*value, key) << count;
    }
    EXPECT_EQ(table.find(3), nullptr) << count;  // between the keys
  }
}

}  // namespace
}  // namespace trovlet
