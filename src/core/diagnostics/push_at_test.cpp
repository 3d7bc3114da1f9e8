/*
 * Checks which source range a diagnostic gets for each form of argument and for compound
 * expressions, and how qualified names are written as text. The syntax nodes are built by hand
 * with chosen ranges, so no parser takes part.
 */
#include "core/diagnostics/push_at.h"

#include <gtest/gtest.h>

#include "core/model/ref_text.h"

namespace trovlet {
namespace {

Arg ref_arg(Span span) { return Arg{QRef{std::nullopt, {"Order"}, span}}; }

Expr compare_at(Span span) {
  return Expr::make_compare(Compare{Operand{Operand::Column{"a"}}, CmpOp::Eq, Operand{Operand::Now{}}, span});
}

TEST(PushAt, ArgumentRanges) {
  std::vector<Arg> args;
  args.push_back(ref_arg({4, 9}));
  args.push_back(Arg{Arg::Str{"text"}});
  args.push_back(Arg{Arg::Transition{"a", "b"}});
  args.push_back(Arg{Arg::Text{"N:1"}});
  args.push_back(Arg{compare_at({20, 26})});

  Diagnostics list;
  // The bound is `<=` on purpose: the last round asks for position 5 of five arguments, the case
  // past the end.
  for (size_t position = 0; position <= args.size(); ++position)
    push_diagnostic_at_arg(3, list, args, position, diag::undefined_symbol("x"));
  push_diagnostic_for_arg(3, list, args[0], diag::undefined_symbol("x"));
  // Five arguments, one position past them and one direct call make seven.
  ASSERT_EQ(list.size(), 7u);
  // The third number is the file, which stays 3 even where the range falls back to 0..0.
  const SourceSpan expected[] = {{4, 9, 3}, {0, 0, 3}, {0, 0, 3}, {0, 0, 3}, {20, 26, 3}, {0, 0, 3}, {4, 9, 3}};
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].span, expected[i]) << i;
    EXPECT_EQ(list[i].severity, Severity::Error);
  }
}

TEST(PushAt, ExpressionExtentLeavesOutNot) {
  // The extent of the `and` runs from the start of its left side to the end of its right: 10..15
  // and 24..30 give 10..30.
  Expr both = Expr::make_and(compare_at({10, 15}), compare_at({24, 30}));
  Expr negated = Expr::make_not(compare_at({14, 19}));
  Diagnostics list;
  push_diagnostic_at_record(0, list, both, diag::comparison_lhs_not_column());
  push_diagnostic_at_record(0, list, negated, diag::comparison_lhs_not_column());
  EXPECT_EQ(list[0].span, (SourceSpan{10, 30, 0}));
  EXPECT_EQ(list[1].span, (SourceSpan{14, 19, 0}));
}

TEST(RefText, QualifiedNames) {
  // The kind prefix appears only when the reference names a kind.
  EXPECT_EQ(qualified_name(QRef{std::nullopt, {"billing", "Invoice"}, {}}), "billing.Invoice");
  EXPECT_EQ(qualified_name(QRef{NodeKind::Entity, {"billing", "Invoice"}, {}}), "entity::billing.Invoice");
  EXPECT_EQ(qualified_name(QRef{NodeKind::DomainObject, {"X"}, {}}), "domain_object::X");
  EXPECT_EQ(qualified_column_name(QualifiedColumnRef{QRef{std::nullopt, {"Order"}, {}}, "status", {}}),
            "Order.status");
}

}  // namespace
}  // namespace trovlet
