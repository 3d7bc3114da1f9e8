/*
 * Checks that copying a Box, by construction or by assignment, gives a separate heap value,
 * untouched by later writes.
 */
#include "support/box.h"

#include <gtest/gtest.h>

#include <string>

namespace trovlet {
namespace {

TEST(Box, CopiesTheValueNotThePointer) {
  Box<std::string> a(std::string("x"));
  Box<std::string> b = a;
  *b = "y";
  EXPECT_EQ(*a, "x");
  EXPECT_EQ(*b, "y");
  a = b;
  EXPECT_EQ(*a, "y");
  EXPECT_NE(a.get(), b.get());
}

}  // namespace
}  // namespace trovlet
