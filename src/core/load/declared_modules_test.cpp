#include "core/load/declared_modules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovlet {
namespace {

TEST(DeclaredModules, TheFirstFileKeepsItsModule) {
  DeclaredModules declared;
  declared.declare("m.a", "one.trov");
  declared.declare("m.a", "two.trov");
  ASSERT_NE(declared.find("m.a"), nullptr);
  EXPECT_EQ(*declared.find("m.a"), "one.trov");
  EXPECT_EQ(declared.find("m"), nullptr);
  EXPECT_EQ(declared.find("M.a"), nullptr);
}

TEST(DeclaredModules, TheNearestDeclaredModule) {
  struct Case {
    std::vector<std::string> declared;  // in order, file i declaring the i-th
    std::string asked;
    std::string expected;  // "module in file", or "" for none
  };
  const Case cases[] = {
      {{"shop.orders", "Sales.Orders"}, "sales.orders", "Sales.Orders in 1"},
      {{"sales.order"}, "sales.orders", "sales.order in 0"},
      {{"sales.orderss"}, "sales.orders", "sales.orderss in 0"},
      {{"sales.ordres"}, "sales.orders", "sales.ordres in 0"},
      {{"sales.ordxrs"}, "sales.orders", "sales.ordxrs in 0"},
      {{"SALES.ORDER"}, "sales.orders", "SALES.ORDER in 0"},
      {{"billing.orders"}, "sales.orders", "billing.orders in 0"},
      {{"Orders"}, "sales.orders", "Orders in 0"},
      {{"orders.sales"}, "sales.orders", ""},
      // A case slip before a one-byte one, that before the same last segment;
      // among equals, the first declared.
      {{"shop.orders", "sales.order", "SALES.orders"}, "sales.orders", "SALES.orders in 2"},
      {{"shop.orders", "sales.order"}, "sales.orders", "sales.order in 1"},
      {{"sales.orderz", "sales.order"}, "sales.orders", "sales.orderz in 0"},
      {{"x.orders", "y.orders"}, "sales.orders", "x.orders in 0"},
      // One byte changes too much in a short text.
      {{"m.b"}, "m.a", ""},
      {{"m.ab"}, "m.abc", ""},
      {{"m.abcd"}, "m.abcde", "m.abcd in 0"},
      {{}, "sales.orders", ""},
  };
  for (const Case& c : cases) {
    DeclaredModules declared;
    for (size_t i = 0; i < c.declared.size(); ++i) declared.declare(c.declared[i], std::to_string(i));
    const auto near = declared.nearest(c.asked);
    const std::string got = near ? std::string(near->module) + " in " + near->file->string() : "";
    EXPECT_EQ(got, c.expected) << c.asked << " among " << c.declared.size();
  }
}

// The near-name tables follow what is declared after they were first used.
TEST(DeclaredModules, NearNamesFollowLaterDeclarations) {
  DeclaredModules declared;
  declared.declare("billing", "0");
  EXPECT_FALSE(declared.nearest("sales.orders"));
  declared.declare("sales.order", "1");
  const auto near = declared.nearest("sales.orders");
  ASSERT_TRUE(near);
  EXPECT_EQ(near->module, "sales.order");
}

}  // namespace
}  // namespace trovlet
