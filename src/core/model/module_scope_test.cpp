#include "core/model/module_scope.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(NameBindings, RebindingReportsOnlyAnotherElement) {
  NameBindings bindings;
  EXPECT_FALSE(bindings.bind("O", Binding{"Order", "sales"}));
  EXPECT_FALSE(bindings.bind("O", Binding{"Order", "sales"}));  // the same element again
  EXPECT_TRUE(bindings.bind("O", Binding{"Order", std::nullopt}));  // the absent module is a value of its own
  EXPECT_TRUE(bindings.bind("O", Binding{"Offer", std::nullopt}));
  EXPECT_EQ(bindings.find("O"), (Binding{"Offer", std::nullopt}));  // the later binding stands
  EXPECT_EQ(bindings.find("Offer"), std::nullopt);  // interned, but not bound
  EXPECT_EQ(bindings.find("X"), std::nullopt);
  EXPECT_EQ(bindings.size(), 1u);
}

TEST(NameBindings, EqualityComparesTextsNotIds) {
  auto shared = std::make_shared<NameTable>();
  shared->intern("unrelated");  // shifts every id of this table
  NameBindings a(shared);
  a.bind("O", Binding{"Order", "sales"});
  a.bind("I", Binding{"Item", std::nullopt});
  EXPECT_EQ(a, (NameBindings{{"I", {"Item", std::nullopt}}, {"O", {"Order", "sales"}}}));
  EXPECT_FALSE(a == (NameBindings{{"O", {"Order", "sales"}}}));
  EXPECT_FALSE(a == (NameBindings{{"I", {"Item", "sales"}}, {"O", {"Order", "sales"}}}));
}

}  // namespace
}  // namespace trovlet
