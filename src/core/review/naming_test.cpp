/*
 * Runs both naming tests over lists of accepted and rejected names, with the edge cases of each.
 */
#include "core/review/naming.h"

#include <gtest/gtest.h>

namespace trovlet::review {
namespace {

TEST(Naming, UpperCamelCaseIds) {
  for (const char* id : {"Order", "OrderItem", "Order2", "Ab"}) EXPECT_TRUE(is_upper_camel_case(id)) << id;
  // Accented letters fail because their bytes lie outside the ASCII ranges; "O" fails for want of
  // a small letter.
  for (const char* id : {"", "ORDER", "O", "order", "Order_Item", "2Order", "Ordér", "Order-Item", "Ünit"})
    EXPECT_FALSE(is_upper_camel_case(id)) << id;
}

TEST(Naming, SnakeCaseColumns) {
  for (const char* name : {"created_at", "_internal", "line2", "x", "_"}) EXPECT_TRUE(is_snake_case(name)) << name;
  for (const char* name : {"", "createdAt", "Created", "2nd", "line-2", "café"})
    EXPECT_FALSE(is_snake_case(name)) << name;
}

}  // namespace
}  // namespace trovlet::review
