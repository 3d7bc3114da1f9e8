#include "support/name_table.h"

#include <gtest/gtest.h>

#include <string>

namespace trovlet {
namespace {

TEST(NameTable, IdsAreDenseInFirstSightOrder) {
  NameTable names;
  EXPECT_EQ(names.find("Order"), std::nullopt);
  EXPECT_EQ(names.intern("Order"), 0u);
  EXPECT_EQ(names.intern("order"), 1u);  // exact, case-sensitive
  EXPECT_EQ(names.intern(""), 2u);
  EXPECT_EQ(names.intern("Order"), 0u);
  EXPECT_EQ(names.intern(""), 2u);
  EXPECT_EQ(names.find("order"), 1u);
  EXPECT_EQ(names.find("Orde"), std::nullopt);
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(names.text(1), "order");
  EXPECT_EQ(names.text(2), "");
}

TEST(NameTable, TextsStayPutAcrossBlocks) {
  NameTable names;
  std::string caller_text = "Scratch";
  const std::string_view kept = names.text(names.intern(caller_text));
  caller_text = "Changed";  // the table holds its own copy
  const std::string long_name(40000, 'x');
  EXPECT_EQ(names.text(names.intern(long_name)), long_name);
  for (int i = 0; i < 20000; ++i) names.intern("Name_" + std::to_string(i));  // several blocks
  EXPECT_EQ(kept, "Scratch");
  EXPECT_EQ(names.find(long_name), 1u);
  for (int i = 0; i < 20000; i += 997)
    EXPECT_EQ(names.text(*names.find("Name_" + std::to_string(i))), "Name_" + std::to_string(i));
  EXPECT_EQ(names.find("Name_20000"), std::nullopt);
}

}  // namespace
}  // namespace trovlet
