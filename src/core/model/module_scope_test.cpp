/*
 * Checks the rules that name lookup rests on: a later binding replaces an earlier one and reports
 * a change of element, own names override imports, and tables compare by text. The last test
 * compares membership with a plain set, for ids inside and outside the longest run.
 */
#include "core/model/module_scope.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(NameBindings, RebindingReportsOnlyAnotherElement) {
  NameBindings bindings;
  EXPECT_FALSE(bindings.bind("O", Binding{"Order", "sales"}));
  EXPECT_FALSE(bindings.bind("O", Binding{"Order", "sales"}));  // the same element again
  // The name is unchanged, but going from a module to none counts as another element.
  EXPECT_TRUE(bindings.bind("O", Binding{"Order", std::nullopt}));  // the absent module is a value of its own
  EXPECT_TRUE(bindings.bind("O", Binding{"Offer", std::nullopt}));
  EXPECT_EQ(bindings.find("O"), (Binding{"Offer", std::nullopt}));  // the later binding stands
  EXPECT_EQ(bindings.find("Offer"), std::nullopt);  // interned, but not bound
  EXPECT_EQ(bindings.find("X"), std::nullopt);
  EXPECT_EQ(bindings.size(), 1u);
}

TEST(NameBindings, EqualityComparesTextsNotIds) {
  auto shared = std::make_shared<NameTable>();
  // With the ids shifted, the comparison below would fail if it looked at ids instead of texts.
  shared->intern("unrelated");  // shifts every id of this table
  NameBindings a(shared);
  a.bind("O", Binding{"Order", "sales"});
  a.bind("I", Binding{"Item", std::nullopt});
  EXPECT_EQ(a, (NameBindings{{"I", {"Item", std::nullopt}}, {"O", {"Order", "sales"}}}));
  EXPECT_FALSE(a == (NameBindings{{"O", {"Order", "sales"}}}));
  // The sizes match here, so it is the module of Item that must make the tables differ.
  EXPECT_FALSE(a == (NameBindings{{"I", {"Item", "sales"}}, {"O", {"Order", "sales"}}}));
}

TEST(NameBindings, OwnNamesBoundLastWinAndReportClashes) {
  auto names = std::make_shared<NameTable>();
  NameBindings bindings(names);
  bindings.bind("O", Binding{"Order", "sales"});
  bindings.bind("Item", Binding{"Item", "sales"});
  bindings.bind("Clerk", Binding{"Clerk", "shop"});  // the same element as the own one
  // The ids must come from the table the bindings use, since bind_own compares them directly.
  const DeclaredNames own(names, {names->intern("Clerk"), names->intern("Item"), names->intern("Desk")});
  const std::vector<uint32_t> rebound = bindings.bind_own(own, names->intern("shop"));
  // Clerk was imported from shop already and Desk was not bound, so neither is a clash. Item moves
  // from sales to shop and is the one reported.
  EXPECT_EQ(rebound, std::vector<uint32_t>{*names->find("Item")});
  EXPECT_EQ(bindings.find("Item"), (Binding{"Item", "shop"}));
  EXPECT_EQ(bindings.find("Desk"), (Binding{"Desk", "shop"}));
  EXPECT_EQ(bindings.find("O"), (Binding{"Order", "sales"}));
  // Order is what O stands for, not a local name itself.
  EXPECT_EQ(bindings.find("Order"), std::nullopt);
  // Three imported entries, less the two hidden by Clerk and Item, plus three own names make 4.
  EXPECT_EQ(bindings.size(), 4u);
  EXPECT_EQ(bindings, (NameBindings{{"O", {"Order", "sales"}},
                                    {"Item", {"Item", "shop"}},
                                    {"Clerk", {"Clerk", "shop"}},
                                    {"Desk", {"Desk", "shop"}}}));
  // Differs in the module of Item alone, which is the hidden import's value; equality must use the
  // own binding.
  EXPECT_FALSE(bindings == (NameBindings{{"O", {"Order", "sales"}},
                                         {"Item", {"Item", "sales"}},
                                         {"Clerk", {"Clerk", "shop"}},
                                         {"Desk", {"Desk", "shop"}}}));
}

TEST(DeclaredNames, ContainsEachIdInOrOutsideItsLongestRun) {
  auto names = std::make_shared<NameTable>();
  for (int i = 0; i < 12; ++i) names->intern(std::to_string(i));
  struct Case {
    const char* name;
    std::vector<uint32_t> ids;
  };
  // In the last case the run kept is [6, 10), so 0, 1 and 2 have to be found by the binary search.
  const Case cases[] = {
      {"empty", {}},
      {"one", {4}},
      {"a run and strays, unsorted and repeated", {9, 5, 6, 7, 1, 6, 11}},
      {"two runs", {0, 1, 2, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    const DeclaredNames declared(names, c.ids);
    std::set<uint32_t> expected(c.ids.begin(), c.ids.end());
    EXPECT_EQ(declared.ids(), std::vector<uint32_t>(expected.begin(), expected.end())) << c.name;
    // Runs on to 12, past the largest id listed, so the upper side is tested as well as the gaps.
    for (uint32_t id = 0; id < 13; ++id) EXPECT_EQ(declared.contains_id(id), expected.count(id) == 1) << c.name << " " << id;
  }
  // A default-made object holds no id list at all, unlike the empty case above.
  EXPECT_FALSE(DeclaredNames().contains_id(0));
}

}  // namespace
}  // namespace trovlet
