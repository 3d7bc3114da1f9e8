/*
 * Checks the values, codes and packed patterns of a result, mostly through results written out by
 * hand. The pattern tests fill in the axes, let set_patterns pack the rows, and read them back
 * through the accessors, so packing and unpacking are tested together. Further tests look at the
 * code tables directly, at the order of via entries, and at what the findings carry.
 */
#include "core/state/state_result.h"

#include "core/state/pattern_codes.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace trovlet::state_result_test {
namespace {

using AV = AbstractValue;

TEST(AbstractValueText, PlainAndTyped) {
  const std::optional<std::string> typed = "timestamptz";
  struct Case {
    AV value;
    std::optional<std::string> type;
    std::string text;
  };
  // The type text may show only on `present`; the rows that pass it with other kinds check that it
  // is left out there.
  const Case cases[] = {
      {AV::present(), std::nullopt, "present"}, {AV::present(), typed, "present:timestamptz"},
      {AV::null(), typed, "null"},              {AV::of_bool(false), typed, "false"},
      {AV::of_bool(true), std::nullopt, "true"}, {AV::of_variant("Paid"), typed, "Paid"},
  };
  for (const Case& c : cases) EXPECT_EQ(abstract_value_text(c.value, c.type), c.text) << c.text;
  EXPECT_EQ(abstract_value_plain_text(AV::present()), "present");
}

TEST(AbstractValueText, EqualityIgnoresUnusedPayload) {
  EXPECT_EQ(AV::of_bool(true), AV::of_bool(true));
  EXPECT_NE(AV::of_bool(true), AV::of_bool(false));
  EXPECT_NE(AV::of_variant("a"), AV::of_variant("A"));
  EXPECT_NE(AV::null(), AV::present());
  // An integer loses its number: 5 becomes plain `present`.
  EXPECT_EQ(abstract_value_of(EffectValue{EffectValue::Int{5}}), AV::present());
  EXPECT_EQ(abstract_value_of(EffectValue{EffectValue::Null{}}), AV::null());
}

TEST(ViaEntryOrder, AbsentBucFirstThenBytes) {
  // The late use case name "z" shows that the BUC is compared first.
  const ViaEntry none_z{std::nullopt, "z"};
  const ViaEntry a_b{"a", "b"};
  const ViaEntry upper{"B", "a"};
  EXPECT_LT(none_z, a_b);
  EXPECT_LT(upper, a_b);  // "B" sorts before "a" by bytes
  EXPECT_LT((ViaEntry{"a", "a"}), a_b);
}

// Makes three patterns over an Enum, a Nullable and a Comparison axis. The second names one via
// entry twice, and the third puts null on the Enum axis, which grows that table from two values to
// three and its code from one bit to two.
StatePatternResult order_result() {
  StatePatternResult result{"order", "Order", {}, {}, {}, false, false, {}};
  // The axes are set before set_patterns, which reads them, and their order differs from column
  // order so that the sorting shows.
  result.axes = {
      {"status", {AxisDomainKind::Enum, {"open", "paid"}, std::nullopt, ""}},
      {"paid_at", {AxisDomainKind::Nullable, {}, std::nullopt, ""}},
      {"__cmp:amount>0", {AxisDomainKind::Comparison, {}, std::nullopt, "amount>0"}},
  };
  set_patterns(result, {
                           {{AV::of_variant("open"), AV::null(), AV::of_bool(false)}, {}, true, false},
                           {{AV::of_variant("paid"), AV::present(), AV::of_bool(true)},
                            {{std::nullopt, "refund"}, {"billing", "pay"}, {std::nullopt, "refund"}},
                            false,
                            true},
                           {{AV::null(), AV::null(), AV::of_bool(false)}, {}, false, false},
                       });
  return result;
}

TEST(PatternStore, ValuesInColumnOrderAndViaInViaOrder) {
  const StatePatternResult result = order_result();
  // The comparison column comes first because '_' sorts before the lowercase letters.
  EXPECT_EQ(pattern_text(result, 0), "__cmp:amount>0=false, paid_at=null, status=open");
  EXPECT_EQ(pattern_text(result, 1), "__cmp:amount>0=true, paid_at=present, status=paid");
  // A value outside the axis's domain keeps its own code.
  EXPECT_EQ(pattern_text(result, 2), "__cmp:amount>0=false, paid_at=null, status=null");
  std::vector<std::string> via;
  for (const ViaEntry* entry : pattern_via(result, 1)) via.push_back(entry->buc.value_or("-") + "/" + entry->usecase);
  // The repeated refund entry is reported once, and the one without a BUC comes first.
  EXPECT_EQ(via, (std::vector<std::string>{"-/refund", "billing/pay"}));
  EXPECT_TRUE(pattern_via(result, 0).empty());
  ASSERT_NE(find_pattern_value(result, 1, "paid_at"), nullptr);
  EXPECT_EQ(*find_pattern_value(result, 1, "paid_at"), AV::present());
  EXPECT_EQ(find_pattern_value(result, 1, "missing"), nullptr);
  EXPECT_TRUE(result.patterns[0].is_initial);
  EXPECT_TRUE(result.patterns[1].is_terminal);
}

// Seventy one-bit axes fill the first word with 64 codes and put 6 into the second. The 300
// variants need 9 bits, which still fit there from bit 6 on, so two words are enough.
TEST(PatternStore, CodesSpanSeveralWords) {
  StatePatternResult result;
  std::vector<AV> ones;
  for (int i = 0; i < 70; ++i) {
    result.axes.push_back({fmt::format("b{:02}", i), {AxisDomainKind::Bool, {}, std::nullopt, ""}});
    // Mixing true and false makes a code read from a neighbour's bit show up in the comparison.
    ones.push_back(AV::of_bool(i % 3 == 0));
  }
  std::vector<std::string> variants;
  for (int i = 0; i < 300; ++i) variants.push_back(fmt::format("v{}", i));
  result.axes.push_back({"wide", {AxisDomainKind::Enum, variants, std::nullopt, ""}});
  // The last variant has the highest code, 299, which needs the top bit of the nine.
  ones.push_back(AV::of_variant("v299"));
  set_patterns(result, {{ones, {}, true, true}});
  EXPECT_EQ(result.store.value_words, 2u);
  for (size_t axis = 0; axis < 70; ++axis) EXPECT_EQ(pattern_value(result, 0, axis), ones[axis]) << axis;
  EXPECT_EQ(pattern_value(result, 0, 70), AV::of_variant("v299"));
}

TEST(PatternStore, NoAxesGiveTheEmptyText) {
  StatePatternResult result;
  // The row still makes a pattern although it holds no values, so the accessors must cope with a
  // store of zero words.
  set_patterns(result, {{{}, {}, true, true}});
  EXPECT_EQ(result.store.value_words, 0u);
  EXPECT_EQ(pattern_text(result, 0), "");
  EXPECT_TRUE(pattern_values(result, 0).empty());
}

TEST(AxisDomain, Sizes) {
  EXPECT_EQ(axis_domain_size({AxisDomainKind::Enum, {"a", "b", "c"}, std::nullopt, ""}), 3u);
  // The variant list is empty here, since these domains have two values whatever it holds.
  for (AxisDomainKind kind : {AxisDomainKind::Bool, AxisDomainKind::Nullable, AxisDomainKind::Comparison})
    EXPECT_EQ(axis_domain_size({kind, {}, std::nullopt, ""}), 2u);
}

// An Enum axis codes each variant once, at its first place, however many
// variants it has; a value outside the domain gets the next code once.
TEST(AxisCodes, EachValueHasOneCode) {
  std::vector<std::string> variants;
  for (int i = 0; i < 1000; ++i) variants.push_back(fmt::format("v{}", i));
  // A repeat of "v7" adds no code, while "V7" differs by case and does: 1000 variants plus one
  // give 1001 values, with "V7" at code 1000.
  variants.emplace_back("v7");
  variants.emplace_back("V7");
  const std::vector<AxisCode> codes =
      initial_axis_codes({StateAxis{"s", AxisDomain{AxisDomainKind::Enum, variants, std::nullopt, ""}},
                          StateAxis{"b", AxisDomain{AxisDomainKind::Bool, {}, std::nullopt, ""}}});
  // Works on a copy, because interning changes the table and codes is const.
  AxisCode code = codes[0];
  ASSERT_EQ(code.values.size(), 1001u);
  EXPECT_EQ(find_axis_code(code, AV::of_variant("v7")), 7u);
  EXPECT_EQ(find_axis_code(code, AV::of_variant("V7")), 1000u);
  EXPECT_EQ(find_axis_code(code, AV::of_variant("v1000")), std::nullopt);
  // Lookups leave the table alone: null has no code until it is interned on the next line.
  EXPECT_EQ(find_axis_code(code, AV::null()), std::nullopt);
  // Codes 0 to 1000 are taken, so null gets 1001 and `present` 1002. Interning null again, or a
  // known variant, returns the code it already has.
  EXPECT_EQ(intern_axis_value(code, AV::null()), 1001u);
  EXPECT_EQ(intern_axis_value(code, AV::present()), 1002u);
  EXPECT_EQ(intern_axis_value(code, AV::null()), 1001u);
  EXPECT_EQ(intern_axis_value(code, AV::of_variant("v999")), 999u);
  EXPECT_EQ(find_axis_code(code, AV::of_bool(true)), std::nullopt);
  EXPECT_EQ(find_axis_code(codes[1], AV::of_bool(false)), 0u);
  EXPECT_EQ(find_axis_code(codes[1], AV::of_bool(true)), 1u);
  // The variant text "true" is not the truth value: variants and the other kinds are looked up
  // separately.
  EXPECT_EQ(find_axis_code(codes[1], AV::of_variant("true")), std::nullopt);
}

TEST(StateFindings, KindsCarryTheirFields) {
  EXPECT_EQ(state_finding_field_names(StateFindingKind::InvariantViolated),
            (std::vector<std::string_view>{"when_condition", "then_condition", "witness"}));
  EXPECT_EQ(severity_marker(state_finding_severity(StateFindingKind::NoCreationPath)), "[info]");
  EXPECT_EQ(severity_marker(state_finding_severity(StateFindingKind::MultiEntityNotEvaluated)), "[warn]");
  EXPECT_EQ(severity_marker(state_finding_severity(StateFindingKind::RequiredMissing)), "[error]");
  const StateFinding cap = finding::pattern_cap_reached(256, 1024);
  EXPECT_EQ(cap.kind, StateFindingKind::PatternCapReached);
  // The second argument is the one kept as the bound.
  EXPECT_EQ(cap.bound, 1024u);
  const StateFinding forbidden = finding::forbidden_reached("status=paid", "status=paid", "check it");
  // Equal texts are both kept, and the hint is stored apart from them.
  EXPECT_EQ(forbidden.texts, (std::vector<std::string>{"status=paid", "status=paid"}));
  EXPECT_EQ(forbidden.hint, "check it");
  EXPECT_TRUE(state_finding_has_hint(StateFindingKind::MultiEntityInvariantViolated));
  EXPECT_FALSE(state_finding_has_hint(StateFindingKind::RequiredMissing));
  EXPECT_EQ(state_finding_kind_name(StateFindingKind::UndrivenComparison), "UndrivenComparison");
}

}  // namespace
}  // namespace trovlet::state_result_test
