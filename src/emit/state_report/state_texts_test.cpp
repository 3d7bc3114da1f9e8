/*
 * Checks the shared report texts on results put together by hand with the helpers of
 * trovlet::testing, without running an analysis. The expected values are whole strings, so a
 * change to a sentence, a separator or a marker in state_texts.cpp shows up here and has to be
 * made in both places.
 */
#include "emit/state_report/state_texts.h"

#include <gtest/gtest.h>

#include "core/testing/state_results.h"

namespace trovlet {
namespace {

using namespace trovlet::testing;
using AV = AbstractValue;

// Covers each of the 16 sentences, with forbidden_reached given twice, once without a hint and
// once with one. As the whole line is compared, a sentence moved to another kind's position in the
// table fails, and so do fields pushed in the wrong order.
TEST(StateFindingText, EveryKindWithItsMarkerAndHint) {
  struct Case {
    StateFinding finding;
    std::string text;
  };
  // Two inputs are edge cases. The bound 18446744073709551615 is the largest unsigned 64-bit
  // number and must print in full, neither negative nor rounded. The hint "{x}" looks like a
  // placeholder and must come out unchanged, which holds because hints are added after the
  // sentence has been formatted.
  const Case cases[] = {
      {finding::unreachable_variant("status", "void"), "[warn] column 'status': variant 'void' is unreachable"},
      {finding::conflicting_effects("pay", "status"),
       "[warn] usecase 'pay': conflicting effects on column 'status' (last-wins)"},
      {finding::transitions_and_sets("status"),
       "[warn] column 'status': driven by both transitions and sets (transitions takes precedence)"},
      {finding::no_creation_path(), "[info] no creates(...) found; seeded from column defaults"},
      {finding::pattern_cap_reached(256, 18446744073709551615u),
       "[warn] pattern cap reached: 256 patterns generated, theoretical bound is 18446744073709551615"},
      {finding::forbidden_reached("status=paid AND paid_at=null", "paid_at=null, status=paid", std::nullopt),
       "[error] forbidden state reached: (status=paid AND paid_at=null) in pattern (paid_at=null, status=paid)"},
      {finding::forbidden_reached("a=x", "a=x", "set paid_at in pay"),
       "[error] forbidden state reached: (a=x) in pattern (a=x); hint: set paid_at in pay"},
      {finding::invariant_violated("status=paid", "paid_at=present", "paid_at=null, status=paid", "check pay"),
       "[error] invariant violated: when (status=paid) holds, (paid_at=present) must also hold \u2014 but found "
       "pattern (paid_at=null, status=paid); hint: check pay"},
      {finding::required_missing("status=paid", "status=open"),
       "[error] required state missing: (status=paid) is not satisfied in pattern (status=open)"},
      {finding::exclusive_co_occur("a=x, b=true", "a=x, b=true"),
       "[error] exclusive state conditions co-occur: (a=x, b=true) in pattern (a=x, b=true)"},
      {finding::multi_entity_forbidden_reached("order, invoice", "order.status=paid", "order{status=paid}", "{x}"),
       "[error] multi-entity forbidden state reached across [order, invoice]: (order.status=paid) in patterns "
       "(order{status=paid}); hint: {x}"},
      {finding::multi_entity_invariant_violated("a, b", "a.x=1", "b.y=2", "w1 | w2", std::nullopt),
       "[error] multi-entity invariant violated across [a, b]: when (a.x=1) holds, (b.y=2) must also hold \u2014 "
       "but found patterns (w1 | w2)"},
      {finding::multi_entity_not_evaluated("a, b", "forbidden(a.x=1)", "too many combinations"),
       "[warn] multi-entity constraint not evaluated across [a, b]: forbidden(a.x=1) (too many combinations)"},
      {finding::temporal_assertion_violated("pay", "status=paid", "status=open is reachable"),
       "[error] temporal assertion violated after 'pay': expected (status=paid) but status=open is reachable"},
      {finding::temporal_assertion_not_evaluated("pay", "status=paid", "no steps"),
       "[warn] temporal assertion after 'pay' not evaluated: (status=paid) (no steps)"},
      {finding::quantifier_not_evaluated("order", "line", "all(...)", "to-many"),
       "[warn] to-many quantifier constraint not evaluated from 'order' to 'line': all(...) (to-many)"},
      {finding::undriven_comparison("amount > 100", "invariant.when", "treated as unknown"),
       "[warn] comparison proposition 'amount > 100' used in invariant.when is not driven by sets(..., "
       "<comparison>, true/false): treated as unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(state_finding_text(c.finding), c.text);
}

TEST(StateFindingText, ErrorWeightDecidesNotTheText) {
  // A warning whose fields hold "[error]" is still no error.
  const StateFinding labelled = finding::transitions_and_sets("[error]");
  const StateFinding forbidden = finding::forbidden_reached("a=x", "a=x", std::nullopt);
  // The first list holds only a warning. In the second the error sits in the second result, so the
  // scan must go on past a result that has none. An empty list counts as no error.
  EXPECT_FALSE(has_error_finding({axisless_result("a", "A", {labelled})}));
  EXPECT_TRUE(has_error_finding({axisless_result("a", "A", {labelled}), axisless_result("b", "B", {forbidden})}));
  EXPECT_FALSE(has_error_finding({}));
}

// One axis of each domain kind, with the nullable one both untyped and typed.
TEST(StateAxisLabel, ByKind) {
  EXPECT_EQ(state_axis_label(enum_axis("status", {"open", "paid"})), "status[open|paid]");
  // Joining no variants gives an empty text, and the brackets remain.
  EXPECT_EQ(state_axis_label(enum_axis("status", {})), "status[]");
  EXPECT_EQ(state_axis_label(bool_axis("archived")), "archived[false|true]");
  EXPECT_EQ(state_axis_label(nullable_axis("paid_at")), "paid_at[null|present]");
  EXPECT_EQ(state_axis_label(nullable_axis("paid_at", "date")), "paid_at[null|present:date]");
  // The label is built from the proposition and not from the column, which for such an axis
  // carries a "__cmp:" prefix in the CSV report.
  EXPECT_EQ(state_axis_label(comparison_axis("amount>100")), "amount>100[false|true]");
}

// Each pattern lists its cell values in axis order, then its via entries, then is_initial and
// is_terminal. Patterns 1 and 2 have equal cells and differ in their via entries, so the via text
// has to be found by pattern and not by value.
TEST(StatePatternTexts, CellsAndVia) {
  const StatePatternResult result =
      state_result("order", "Order", {nullable_axis("paid_at", "date"), nullable_axis("shipped_at")},
                   {{{AV::present(), AV::present()}, {}, true, false},
                    {{AV::null(), AV::null()}, {via("refund"), via("billing", "pay")}, false, false},
                    {{AV::null(), AV::null()}, {via("pay")}, false, false}});
  // Both axes hold the same present value in pattern 0. Only paid_at has a type, so it reads
  // "present:date" while shipped_at reads "present".
  EXPECT_EQ(cell_value_text(result, 0, 0), "present:date");
  EXPECT_EQ(cell_value_text(result, 0, 1), "present");
  EXPECT_EQ(cell_value_text(result, 1, 0), "null");
  // The trovlet:: qualifier keeps names brought in from trovlet::testing out of the lookup.
  EXPECT_EQ(trovlet::via_text(result, 0), "-");
  EXPECT_TRUE(via_entry_texts(result, 0).empty());
  // The entry without a BUC prints as "refund" alone, the other as "billing/pay".
  EXPECT_EQ(trovlet::via_text(result, 1), "refund, billing/pay");
  EXPECT_EQ(trovlet::via_text(result, 2), "pay");
}

// The use case scope is built from an id as well, so the last check shows that the kind of the
// scope decides and not the presence of an id.
TEST(StateScope, BucIdsOnlyFromABucScope) {
  EXPECT_EQ(state_scope_buc_ids(emit_options_for_bucs({"B1", "B2"})), (std::vector<std::string>{"B1", "B2"}));
  EXPECT_TRUE(state_scope_buc_ids(EmitOptions{}).empty());
  EmitOptions use_cases;
  use_cases.scope = EmitScope::use_cases({"U"});
  EXPECT_TRUE(state_scope_buc_ids(use_cases).empty());
}

}  // namespace
}  // namespace trovlet
