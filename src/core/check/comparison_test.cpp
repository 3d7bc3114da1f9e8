/*
 * Checks each comparison against one fixed entity and expects either the key text of the accepted
 * proposition or the message of a single diagnostic. Cases written as text go through the string
 * overload of `typed`, which turns the text into an argument and hands its comparison to the other
 * overload; cases built by hand as `Compare` values enter at that second overload. The remaining
 * tests call the rendering, integer and column type functions on values of their own and do not
 * use the entity.
 */
#include "core/check/comparison.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/check/argument_text.h"
#include "core/testing/statement_tables.h"

namespace trovlet::comparison_test {
namespace {

ColumnDef column(std::string name, ColumnTypeKind kind, std::vector<std::string> variants = {}) {
  ColumnDef c;
  c.name = std::move(name);
  c.column_type = ColumnType{kind, std::move(variants)};
  return c;
}

// The columns cover numeric kinds (`total`, `limit`, `rate`), temporal kinds (`due`, `shipped`)
// and kinds that take only == and != (`status`, `other`, `name`, `active`). `other` shares no
// variant with `status`, so the accepted `status == other` shows that two Enum columns need not
// have the same variants.
const EntityRecord kOrder = [] {
  EntityRecord order;
  order.id = "Order";
  // The elements of a braced list are const, so the loop variable is a copy, and the move below
  // empties that copy.
  for (ColumnDef c : {column("total", ColumnTypeKind::Money), column("limit", ColumnTypeKind::Int),
                      column("rate", ColumnTypeKind::Decimal), column("status", ColumnTypeKind::Enum, {"pending", "paid"}),
                      column("other", ColumnTypeKind::Enum, {"x"}), column("name", ColumnTypeKind::String),
                      column("due", ColumnTypeKind::DateTime), column("shipped", ColumnTypeKind::Date),
                      column("active", ColumnTypeKind::Bool)})
    add_column(order, std::move(c));
  return order;
}();

// The proposition's key text, or the one rendered diagnostic.
std::string typed(const Compare& comparison) {
  Diagnostics diagnostics;
  // The 0 is the file index, which comes back as the third field of the diagnostic's span.
  auto proposition = check_comparison(kOrder, comparison, 0, diagnostics);
  if (proposition) {
    EXPECT_TRUE(diagnostics.empty());
    return comparison_key_text(*proposition);
  }
  // EXPECT_EQ records a failure and carries on, so the empty list needs its own return before
  // element 0 is read.
  EXPECT_EQ(diagnostics.size(), 1u);
  if (diagnostics.empty()) return "<nothing reported>";
  // The span is that of the whole comparison, whichever side is at fault.
  EXPECT_EQ(diagnostics[0].span, (SourceSpan{comparison.span.start, comparison.span.end, 0}));
  return diagnostic_message(diagnostics[0].kind);
}

std::string typed(const std::string& text) {
  // Kept in a local so that the argument is still alive while the pointer obtained from it is
  // used.
  Arg arg = testing::argument_of(text);
  const Compare* comparison = argument_comparison(arg);
  // The bracketed text matches no expected value, so a case that does not parse as a comparison
  // fails with its own text shown instead of dereferencing null.
  if (!comparison) return "<not a comparison: " + text + ">";
  return typed(*comparison);
}

TEST(Comparison, Typing) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Several cases have more than one fault and so fix the order of the checks. `missing > nothing`
  // reports the left column first, and `status < paid` reports the operator although `paid` is no
  // column either. A qualifier naming the entity itself is dropped from the key: `Order.total >
  // Order.limit` gives `total>limit`.
  const Case cases[] = {
      {"status == other", "status==other"},
      {"total >= limit", "total>=limit"},
      {"rate > 5", "rate>5"},
      {"due < now", "due<now"},
      {"shipped <= due", "shipped<=due"},
      {"Order.total > Order.limit", "total>limit"},
      {"limit != 9223372036854775807", "limit!=9223372036854775807"},
      {"status < paid",
       "order comparison operator '<' cannot be applied to column 'status' of type Enum([\"pending\", \"paid\"])\n"
       "  hint: only Int, Money, Decimal, Date, DateTime columns support <, >, <=, >=; use == or != for other types"},
      {"name == 5",
       "comparison type mismatch: column 'name' (String) and '5' (integer_literal) are not comparable\n"
       "  hint: both sides must be in the same type category (numeric or temporal)"},
      {"limit > 99999999999999999999", "invalid integer literal '99999999999999999999' in comparison right-hand side"},
      {"limit > 9223372036854775808", "invalid integer literal '9223372036854775808' in comparison right-hand side"},
      {"total < now", "comparison with `now` requires a Date or DateTime column, but 'total' has type Money"},
      {"5 < total",
       "comparison left-hand side must be a column reference, got a literal or `now`\n"
       "  hint: write `col < other_col` or `col < 0`"},
      {"now > due",
       "comparison left-hand side must be a column reference, got a literal or `now`\n"
       "  hint: write `col < other_col` or `col < 0`"},
      {"Customer.total > 0",
       "type mismatch in predicate 'comparison': argument 'Customer.total' has kind column of entity Customer, "
       "expected column of entity Order\n"
       "  hint: check that you are passing the right element type"},
      {"total > Customer.limit",
       "type mismatch in predicate 'comparison': argument 'Customer.limit' has kind column of entity Customer, "
       "expected column of entity Order\n"
       "  hint: check that you are passing the right element type"},
      {"total > missing",
       "right-hand side column 'missing' not found in entity 'Order'\n"
       "  hint: check the column name in the entity definition"},
      {"missing > nothing",
       "unknown column: entity 'Order' has no column 'missing'\n"
       "  hint: check the column name in the entity definition"},
      {"total == due",
       "comparison type mismatch: column 'total' (Money) and 'due' (DateTime) are not comparable\n"
       "  hint: both sides must be in the same type category (numeric or temporal)"},
      {"active == status", "active==status"},
  };
  for (const Case& c : cases) EXPECT_EQ(typed(c.text), c.expected) << c.text;
}

// Entity paths the grammar does not write (several segments, a kind
// prefix) can still reach the typing through other producers.
TEST(Comparison, EntityPathsOfOtherLengths) {
  auto qualified = [](std::vector<std::string_view> path, std::optional<NodeKind> kind, std::string_view column) {
    return Operand{Operand::QualifiedColumn{{QRef{kind, NameParts::joined(path.begin(), path.end()), {}}, column, {}}}};
  };
  // A path of two segments is not taken for the entity, even though its last segment is `Order`.
  // The span {3, 9} differs from the {0, 4} used below, so a fixed span in the diagnostic would
  // fail in `typed`.
  Compare module_path{qualified({"sales", "Order"}, std::nullopt, "total"), CmpOp::Gt,
                      Operand{Operand::IntLit{"0"}}, {3, 9}};
  EXPECT_EQ(typed(module_path),
            "comparison left-hand side must be a column reference, got a literal or `now`\n"
            "  hint: write `col < other_col` or `col < 0`");
  // The same path on the right is treated as a column name that is not found, and the message
  // carries the full written form with its kind prefix.
  Compare rhs_path{Operand{Operand::Column{"total"}}, CmpOp::Gt, qualified({"sales", "Order"}, NodeKind::Entity, "limit"),
                   {0, 4}};
  EXPECT_EQ(typed(rhs_path),
            "right-hand side column 'entity::sales.Order.limit' not found in entity 'Order'\n"
            "  hint: check the column name in the entity definition");
  // With one segment the name is compared to the entity's id, so `Customer` is a mismatch; the
  // prefix stays in the quoted argument.
  Compare prefixed{qualified({"Customer"}, NodeKind::Entity, "total"), CmpOp::Gt, Operand{Operand::IntLit{"0"}},
                   {0, 4}};
  EXPECT_EQ(typed(prefixed),
            "type mismatch in predicate 'comparison': argument 'entity::Customer.total' has kind column of entity "
            "Customer, expected column of entity Order\n"
            "  hint: check that you are passing the right element type");
  // The kind is UseCase, yet the operand is accepted: the name `Order` decides and the kind is not
  // consulted.
  Compare own_prefixed{qualified({"Order"}, NodeKind::UseCase, "total"), CmpOp::Gt, Operand{Operand::IntLit{"0"}},
                       {0, 4}};
  EXPECT_EQ(typed(own_prefixed), "total>0");
}

TEST(Comparison, Texts) {
  auto proposition = [](std::string column, CmpOp op, ComparisonRhs rhs) {
    return ComparisonProposition{std::move(column), op, std::move(rhs)};
  };
  // The readable text puts spaces around the operator and the key text has none; nothing else
  // differs between the two.
  const auto stock = proposition("stock", CmpOp::Lt, {ComparisonRhs::Column{"selling"}});
  EXPECT_EQ(comparison_text(stock), "stock < selling");
  EXPECT_EQ(comparison_key_text(stock), "stock<selling");
  const auto count = proposition("count", CmpOp::Ge, {ComparisonRhs::Int{-3}});
  EXPECT_EQ(comparison_text(count), "count >= -3");
  EXPECT_EQ(comparison_key_text(count), "count>=-3");
  const auto due = proposition("due", CmpOp::Lt, {ComparisonRhs::Now{}});
  EXPECT_EQ(comparison_text(due), "due < now");
  EXPECT_EQ(comparison_key_text(proposition("count", CmpOp::Ne, {ComparisonRhs::Int{-12}})), "count!=-12");
  // The smallest value has no positive counterpart in int64_t, so rendering it by negating first
  // would overflow.
  EXPECT_EQ(comparison_rhs_text({ComparisonRhs::Int{std::numeric_limits<int64_t>::min()}}), "-9223372036854775808");
  EXPECT_EQ(comparison_rhs_text({ComparisonRhs::Int{std::numeric_limits<int64_t>::max()}}), "9223372036854775807");
}

TEST(Comparison, IntegerTexts) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  // The accepted form is one optional sign followed by ASCII digits, always read as decimal, so
  // `007` is 7. The limits are tested on both sides, and 18446744073709551616 is 2^64, which would
  // wrap to 0 in an unsigned 64-bit accumulator.
  const Case cases[] = {
      {"5", 5},
      {"+5", 5},
      {"-0", 0},
      {"007", 7},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"+9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"--5", std::nullopt},
      {"+-5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"1_000", std::nullopt},
      {"0x10", std::nullopt},
      {"٣", std::nullopt},  // a digit, but not an ASCII one
  };
  // The quotes make the empty text and the cases with a leading or trailing space visible in a
  // failure.
  for (const Case& c : cases) EXPECT_EQ(parse_integer_text(c.text), c.value) << '"' << c.text << '"';
}

TEST(Comparison, ColumnTypeTexts) {
  EXPECT_EQ(column_type_text(ColumnType{ColumnTypeKind::DateTime, {}}), "DateTime");
  EXPECT_EQ(column_type_text(ColumnType{ColumnTypeKind::Enum, {"pending", "paid"}}), "Enum([\"pending\", \"paid\"])");
  // A quote inside a variant is escaped, so the end of each variant stays clear in the list.
  EXPECT_EQ(column_type_text(ColumnType{ColumnTypeKind::Enum, {"a\"b"}}), "Enum([\"a\\\"b\"])");
  EXPECT_EQ(type_category(ColumnType{ColumnTypeKind::Decimal, {}}), TypeCategory::Numeric);
  EXPECT_EQ(type_category(ColumnType{ColumnTypeKind::Bool, {}}), TypeCategory::Equality);
  EXPECT_EQ(type_category(ColumnType{ColumnTypeKind::Date, {}}), TypeCategory::Temporal);
}

}  // namespace
}  // namespace trovlet::comparison_test
