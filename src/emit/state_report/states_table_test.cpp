/*
 * Checks the table report against literal text, from whole blocks down to single lines. Hand-built
 * results go through states_table_text, and the expected spacing follows from the column widths,
 * which depend on headers, the values patterns hold and the via texts. Changing a name or value in
 * a fixture can therefore shift every line of its table.
 */
#include "emit/state_report/states_table.h"

#include <gtest/gtest.h>

#include "core/testing/state_results.h"

namespace trovlet::states_table_test {
namespace {

using namespace trovlet::testing;
using AV = AbstractValue;

// Two axes of two values each give a bound of 2 * 2 = 4, of which only two patterns are reached.
StatePatternResult order_result() {
  return state_result("order", "Order", {enum_axis("status", {"open", "paid"}), nullable_axis("paid_at")},
                      {{{AV::of_variant("open"), AV::null()}, {}, true, false},
                       {{AV::of_variant("paid"), AV::present()}, {via("pay")}, false, true}},
                      {finding::transitions_and_sets("status")});
}

TEST(StatesTable, BlockWithAxesTableSummaryAndFindings) {
  // STATUS is 6 wide from its header, since open and paid are shorter; PAID_AT is 7 wide, as is
  // present. The via text is the last cell of a row and gets no fill, so rows end right after "-"
  // or "pay".
  EXPECT_EQ(states_table_text({order_result()}),
            "Entity: order (Order)\n"
            "  axes: status[open|paid], paid_at[null|present]\n"
            "\n"
            "  STATUS  PAID_AT  INITIAL  TERMINAL  VIA\n"
            "  \u2500\u2500\u2500\u2500\u2500\u2500  \u2500\u2500\u2500\u2500\u2500\u2500\u2500  "
            "\u2500\u2500\u2500\u2500\u2500\u2500\u2500  \u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500  "
            "\u2500\u2500\u2500\n"
            "  open    null     yes      no        -\n"
            "  paid    present  no       yes       pay\n"
            "\n"
            "  reachable: 2 / bound: 4\n"
            "  diagnostics:\n"
            "    [warn] column 'status': driven by both transitions and sets (transitions takes precedence)\n"
            "\n");
}

TEST(StatesTable, EmptyModelAndEntityWithoutAxes) {
  // The finding is passed in so that its absence from the expected block proves something.
  EXPECT_EQ(states_table_text({}), "");
  // Findings of an entity without axes are not listed.
  const StateFinding forbidden = finding::forbidden_reached("a=x", "a=x", std::nullopt);
  // Each block ends with its own empty line, including the last. The single pattern without values
  // still counts as reachable.
  EXPECT_EQ(states_table_text({axisless_result("tag", "Tag", {forbidden}), axisless_result("unit", "Unit")}),
            "Entity: tag (Tag)\n  (no state axes)\n  reachable: 1 / bound: 1\n\n"
            "Entity: unit (Unit)\n  (no state axes)\n  reachable: 1 / bound: 1\n\n");
}

TEST(StatesTable, WidthsFromNamesValuesAndVia) {
  // ts widens to its typed value; a comparison axis shows its text; the VIA
  // column widens to the longest via text and the header line is filled to it.
  const StatePatternResult result =
      state_result("job", "Job", {nullable_axis("ts", "timestamptz"), comparison_axis("tries>3"), bool_axis("x")},
                   {{{AV::null(), AV::of_bool(false), AV::of_bool(true)}, {}, true, false},
                    {{AV::present(), AV::of_bool(true), AV::of_bool(false)},
                     {via("ops", "retry"), via("zz", "kill")},
                     false,
                     false}},
                   {}, true);
  // The widths are 19 for present:timestamptz, 7 for TRIES>3, 5 for false under X, and 18 for
  // "ops/retry, zz/kill" (9 + 2 + 7).
  const std::string text = states_table_text({result});
  EXPECT_NE(text.find("  axes: ts[null|present:timestamptz], tries>3[false|true], x[false|true]\n"), std::string::npos);
  // VIA is followed by 15 spaces here to reach 18, unlike the via texts in the rows.
  EXPECT_NE(text.find("  TS                   TRIES>3  X      INITIAL  TERMINAL  VIA               \n"),
            std::string::npos);
  EXPECT_NE(text.find("  null                 false    true   yes      no        -\n"), std::string::npos);
  EXPECT_NE(text.find("  present:timestamptz  true     false  no       no        ops/retry, zz/kill\n"),
            std::string::npos);
  // The bound of 8 is 2 * 2 * 2 and does not change when the exploration is truncated.
  EXPECT_NE(text.find("\n  reachable: 2 (truncated) / bound: 8\n\n"), std::string::npos);
  // Without findings even the heading is left out.
  EXPECT_EQ(text.find("diagnostics"), std::string::npos);
}

TEST(StatesTable, FillCountsCharactersAndValuesOutsideTheDomainShow) {
  // A null on an Enum axis is a value of its own; an unused variant does not
  // widen the column.
  const StatePatternResult result =
      state_result("e", "\u00c9", {enum_axis("s", {"a", "unused_long_variant"})},
                   {{{AV::of_variant("a")}, {via("caf\u00e9")}, true, true}, {{AV::null()}, {}, false, false}});
  // The via text has 4 characters in 5 bytes, so its column is 5 wide: five rule characters, and
  // two spaces after VIA. Column S is 4 wide from null, not 19 from the unused variant. The bound
  // stays 2 because it counts the domain's variants, which null is not among.
  EXPECT_EQ(states_table_text({result}),
            "Entity: e (\u00c9)\n"
            "  axes: s[a|unused_long_variant]\n"
            "\n"
            "  S     INITIAL  TERMINAL  VIA  \n"
            "  \u2500\u2500\u2500\u2500  \u2500\u2500\u2500\u2500\u2500\u2500\u2500  "
            "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500  \u2500\u2500\u2500\u2500\u2500\n"
            "  a     yes      yes       caf\u00e9\n"
            "  null  no       no        -\n"
            "\n"
            "  reachable: 2 / bound: 2\n"
            "\n");
}

}  // namespace
}  // namespace trovlet::states_table_test
