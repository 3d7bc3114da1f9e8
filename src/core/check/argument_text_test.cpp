/*
 * Checks the quoted text, the name form and the anchor of arguments, mostly parsed from written
 * source by a test helper.
 */
#include "core/check/argument_text.h"

#include <gtest/gtest.h>

#include "core/testing/statement_tables.h"

namespace trovlet {
namespace {

TEST(ArgumentText, ShortForms) {
  struct Case {
    const char* written;
    const char* text;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"usecase::Checkout", "usecase::Checkout", std::nullopt},
      {"shop.Checkout", "Checkout", std::nullopt},
      {"Checkout", "Checkout", "Checkout"},
      {"pending -> paid", "pending -> paid", std::nullopt},
      {"a.b == 1", "<expr>", std::nullopt},
      {"\"Order\"", "Order", "Order"},
      {"\"\"", "", ""},
      {"N:1", "N:1", std::nullopt},
  };
  // Each form goes through both functions, since a text to quote does not imply a usable name:
  // shop.Checkout quotes as Checkout but names nothing.
  for (const Case& c : cases) {
    const Arg arg = testing::argument_of(c.written);
    EXPECT_EQ(argument_text(arg), c.text) << c.written;
    EXPECT_EQ(argument_name(arg), c.name) << c.written;
  }
  // References without segments are built by hand here.
  EXPECT_EQ(argument_text(Arg{QRef{std::nullopt, {}, {}}}), "");
  EXPECT_EQ(argument_text(Arg{QRef{NodeKind::Entity, {}, {}}}), "entity::");
}

TEST(ArgumentText, AnchorFallsBackToTheStatement) {
  Statement statement{"s", {}, {}, {10, 30}};
  EXPECT_EQ(argument_anchor(testing::argument_of("\"x\""), statement), (Span{10, 30}));
  EXPECT_EQ(argument_anchor(testing::argument_of("a -> b"), statement), (Span{10, 30}));
  // A reference has its own range: five letters from offset 2, not the statement's 10 to 30.
  EXPECT_EQ(argument_anchor(testing::argument_of("Order"), statement), (Span{2, 7}));
}

}  // namespace
}  // namespace trovlet
