/*
 * Parses whole source texts and checks the expressions in them by printed tree, operand details,
 * spans and error messages. The expression rules are reached through a property or statement, so
 * offsets count from the start of that wrapper, and error rows also show which declarations
 * survived recovery. Tables cover binding and failures; generated texts cover depth and length.
 * References to expressions point into a ParsedFile and hold only until it is reassigned or
 * destroyed.
 */
#include "syntax/grammar/expr_grammar.h"

#include <gtest/gtest.h>

#include "syntax/testing/parse_outcome.h"

namespace trovlet {
namespace {

using testing::ParseCase;

// The expression of `property p always(<text>)`, as expr_debug prints it.
std::string tree_of(const std::string& text) {
  ParsedFile file = parse("property p always(" + text + ")");
  // A text that recovered into another declaration still has errors, so it yields this marker
  // instead of a misleading tree. The count check also guards the index below.
  if (file.has_errors() || file.declarations.size() != 1) return "<error>";
  const auto& formula = file.declarations[0].property()->formula;
  return expr_debug(std::get<TemporalFormula::Always>(formula.value).expr);
}

TEST(ExprGrammar, PrecedenceAndGrouping) {
  struct Case {
    const char* text;
    const char* tree;
  };
  // Parentheses leave no node of their own, so grouping shows only in the nesting: "(a == 1 or b
  // == 2) and c == 3" puts Or under And, while "((a == 1))" prints like the bare comparison.
  const Case cases[] = {
      {"a == 1", "a == 1"},
      {"a == 1 or b == 2 or c == 3", "Or(Or(a == 1, b == 2), c == 3)"},
      {"a == 1 \\/ b == 2 or c == 3", "Or(Or(a == 1, b == 2), c == 3)"},
      {"a == 1 and b == 2 or c == 3 and d == 4", "Or(And(a == 1, b == 2), And(c == 3, d == 4))"},
      {"a == 1 \\/ b == 2 /\\ c == 3", "Or(a == 1, And(b == 2, c == 3))"},
      {"not a == 1 and b == 2 or c == 3", "Or(And(Not(a == 1), b == 2), c == 3)"},
      {"not a == 1 or b == 2", "Or(Not(a == 1), b == 2)"},
      {"not (a == 1 or b == 2)", "Not(Or(a == 1, b == 2))"},
      {"~ (a == 1 or b == 2)", "Not(Or(a == 1, b == 2))"},
      {"a == 1 /\\ b == 2 \\/ ~ c == 3", "Or(And(a == 1, b == 2), Not(c == 3))"},
      {"not (not a == 1)", "Not(Not(a == 1))"},
      {"(a == 1)", "a == 1"},
      {"((a == 1))", "a == 1"},
      {"(a == 1 or b == 2) and c == 3", "And(Or(a == 1, b == 2), c == 3)"},
      {"order.total >= 100", "order.total >= 100"},
      {"now > due", "now > due"},
      {"due < now", "due < now"},
      {"1 == now", "1 == now"},
      {"now == now", "now == now"},
      {"1 < a", "1 < a"},
      {"007 == x", "007 == x"},
      {"active == true", "active == true"},
      {"a <= 1 and b >= 2 and c != 3 and d > 4", "And(And(And(a <= 1, b >= 2), c != 3), d > 4)"},
  };
  for (const Case& c : cases) EXPECT_EQ(tree_of(c.text), c.tree) << c.text;
}

TEST(ExprGrammar, Operands) {
  ParsedFile file = parse("property p always(Order.status == 10 and x != now)");
  const auto& expr = std::get<TemporalFormula::Always>(file.declarations[0].property()->formula.value).expr;
  // Has to stop the test on a mismatch, since both children and their comparisons are dereferenced
  // next.
  ASSERT_EQ(expr.kind, ExprKind::And);
  const Compare& left = *expr.left->compare;
  const Compare& right = *expr.right->compare;
  // The wrapper takes 18 bytes, so Order covers 18..23 and the entity span ends before the dot,
  // while the whole reference runs on to 30.
  EXPECT_EQ(operand_debug(left.lhs),
            "QualifiedColumn(QualifiedColumnRef { entity: QRef { kind_qualifier: None, parts: [\"Order\"], span: 18..23 "
            "}, column: \"status\", span: 18..30 })");
  EXPECT_EQ(operand_debug(left.rhs), "IntLit(\"10\")");
  EXPECT_EQ(operand_debug(right.lhs), "Column(\"x\")");
  EXPECT_EQ(operand_debug(right.rhs), "Now");
  EXPECT_EQ(left.op, CmpOp::Eq);
  EXPECT_EQ(right.op, CmpOp::Ne);
  EXPECT_EQ(cmp_op_text(CmpOp::Le), "<=");
  EXPECT_EQ(static_cast<int>(CmpOp::Ne), 5);
}

TEST(ExprGrammar, Spans) {
  // always(Order.status == 10) as a statement: the comparison is its argument.
  ParsedFile file = parse("always(Order.status == 10)");
  const auto& arg = std::get<Statement>(file.declarations[0].value).args.at(0);
  const Compare& compare = *std::get<Expr>(arg.value).compare;
  const auto& column = std::get<Operand::QualifiedColumn>(compare.lhs.value).ref;
  EXPECT_EQ(column.entity.span, (Span{7, 12}));
  EXPECT_EQ(column.span, (Span{7, 19}));
  EXPECT_EQ(compare.span, (Span{7, 25}));

  // Replaces the tree that arg, compare and column refer into; none of them may be read from here
  // on.
  file = parse("property p always(not (a == 1) and b == 2)");
  const auto& expr = std::get<TemporalFormula::Always>(file.declarations[0].property()->formula.value).expr;
  // The extent runs from the first comparison to the last and leaves out the leading "not (": that
  // starts at 18, but a starts at 23.
  EXPECT_EQ(expr_extent(expr), (Span{23, 41}));
  EXPECT_EQ(expr_extent(*expr.left), (Span{23, 29}));
}

// Each text stands alone in its file; the error is the furthest failure.
TEST(ExprGrammar, Errors) {
  // The second field holds what recovery kept: skipping "property" and "p" leaves "always(a)",
  // which parses as a statement. Integers, identifiers and comparison operators are not named in
  // the expected lists, so where only those would fit the message says "something else". End of
  // input is one byte wide just past the text: the unclosed "(a == 1)" row is 26 bytes long and
  // reports 26..27.
  const ParseCase cases[] = {
      {"property p always(a < b < c)", "", "unexpected `<`; expected `)`, `/\\`, `\\/`, `and`, `or` @24..25"},
      {"property p always(a)", "always(a)", "unexpected `)`; expected something else @19..20"},
      {"property p always()", "always()", "unexpected `)`; expected `(`, `not`, `now`, `~` @18..19"},
      {"property p always(a == 1 and)", "", "unexpected `)`; expected `(`, `not`, `now`, `~` @28..29"},
      {"property p always(a == )", "", "unexpected `)`; expected `now` @23..24"},
      {"property p always(not not a == 1)", "", "unexpected `not`; expected `(`, `now` @22..25"},
      {"property p always(status == \"open\")", "", "unexpected `\"open\"`; expected `now` @28..34"},
      {"property p always((a) == 1)", "", "unexpected `)`; expected something else @20..21"},
      {"property p always(a.b.c == 1)", "", "unexpected `.`; expected something else @21..22"},
      {"property p always(state == 1)", "", "unexpected `state`; expected `(`, `not`, `now`, `~` @18..23"},
      {"property p always(event.status == 1)", "", "unexpected `event`; expected `(`, `not`, `now`, `~` @18..23"},
      {"property p always(Order.state == x)", "", "unexpected `.`; expected something else @23..24"},
      {"property p always((a == 1)", "", "unexpected end of input; expected `)`, `/\\`, `\\/`, `and`, `or` @26..27"},
      {"property p leads_to(a == 1 b == 2, c == 3)", "",
       "unexpected `b`; expected `,`, `/\\`, `\\/`, `and`, `or` @27..28"},
      {"property p always(not a)", "", "unexpected `)`; expected something else @23..24"},
      {"property p always(~ a == 1 and ~)", "", "unexpected `)`; expected `(`, `now` @32..33"},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

// Deep input must neither overflow the stack nor take long, in parsing,
// printing, copying or destruction.
TEST(ExprGrammar, DeepNesting) {
  constexpr int kDepth = 10000;
  std::string nested = std::string(kDepth, '(') + "a == 1" + std::string(kDepth, ')');
  EXPECT_EQ(tree_of(nested), "a == 1");

  std::string negations;
  for (int i = 0; i < kDepth; ++i) negations += "not (";
  negations += "a == 1" + std::string(kDepth, ')');
  ParsedFile file = parse("property p eventually(" + negations + ")");
  ASSERT_FALSE(file.has_errors());
  const Expr& deep =
      std::get<TemporalFormula::Eventually>(file.declarations[0].property()->formula.value).expr;
  std::string printed = expr_debug(deep);
  // Each level prints as "Not(" and ")", five characters, around the six of "a == 1": 50006 in
  // all.
  EXPECT_EQ(printed.size(), kDepth * 5 + 6);
  Expr copy = clone_expr(deep);
  EXPECT_EQ(expr_debug(copy), printed);
  // The opening text is 22 bytes and each "not (" adds five, so the comparison sits at
  // 50022..50028.
  EXPECT_EQ(expr_extent(copy), (Span{22 + kDepth * 5, 22 + kDepth * 5 + 6}));

  // Every level keeps an or and an and waiting on their operators.
  std::string chains;
  std::string chains_tree;
  // One level gives "a == 1 and (b == 2) or c == 3" and Or(And(a == 1, b == 2), c == 3); each
  // further level replaces b == 2 with the same shape.
  for (int i = 0; i < kDepth; ++i) {
    chains += "a == 1 and (";
    chains_tree += "Or(And(a == 1, ";
  }
  chains += "b == 2";
  chains_tree += "b == 2";
  for (int i = 0; i < kDepth; ++i) {
    chains += ") or c == 3";
    chains_tree += "), c == 3)";
  }
  EXPECT_EQ(tree_of(chains), chains_tree);

  constexpr int kTerms = 100000;
  std::string chain = "a == 1";
  for (int i = 1; i < kTerms; ++i) chain += i % 2 ? " and a == 1" : " /\\ a == 1";
  file = parse("property p leads_to(" + chain + ", " + nested + ")");
  ASSERT_FALSE(file.has_errors());
  const auto& leads = std::get<TemporalFormula::LeadsTo>(file.declarations[0].property()->formula.value);
  // Each of the 99999 folds adds "And(", ", " and ")", seven characters, and each of the 100000
  // terms adds six.
  EXPECT_EQ(expr_debug(leads.premise).size(), (kTerms - 1) * 7 + kTerms * 6);
  EXPECT_EQ(expr_debug(leads.consequence), "a == 1");
}

// None of the parentheses is closed, so every level fails at the end of input. Failures at the
// same token unite their expected sets, which keeps the list at five entries however deep the
// nesting, and no later token starts a declaration that parses, which leaves a single error.
TEST(ExprGrammar, DeepNestingErrors) {
  constexpr int kDepth = 10000;
  std::string open = "property p always(" + std::string(kDepth, '(') + "a == 1";
  ParsedFile file = parse(open);
  ASSERT_EQ(file.error_count(), 1u);
  EXPECT_EQ(render_parse_error(file.error(0)), "unexpected end of input; expected `)`, `/\\`, `\\/`, `and`, `or`");
}

}  // namespace
}  // namespace trovlet
