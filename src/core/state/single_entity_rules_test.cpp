/*
 * Runs whole model texts through the analysis and compares the rule findings, printed one per
 * line, with expected strings. The model cases share kElements, which has one entity with three
 * reachable patterns, and add their rule statements to it; rule_findings runs the analysis and
 * filters the outcome. Because full texts are compared, the order of findings and the wording of
 * hints are fixed here as well. ConditionTexts calls condition_pair_texts directly.
 */
#include "core/state/single_entity_rules.h"

#include <gtest/gtest.h>

#include "core/testing/state_text.h"

namespace trovlet::single_entity_rules_test {
namespace {

using testing::Show;

// Three patterns: s=a (created), s=b and s=c (with k < m), each through its use case.
const std::string kElements =
    "usecase New \"New\"\nusecase ToB \"ToB\"\nusecase ToC \"ToC\"\nusecase Flag \"Flag\"\nevent Went \"Went\"\n"
    "entity o \"O\" { s: Enum(a, b, c) on: Bool n: Int @null k: Int m: Int }\ncreates(New, o)\n"
    "updates(ToB, o)\nsets(ToB, o, s == b)\nsets(ToB, o, k < m, false)\nupdates(ToC, o)\nsets(ToC, o, s == c)\n"
    "sets(ToC, o, k < m, true)\n";

// Witnesses list the axes in name order. k and m are plain Int columns and do not appear; only
// their comparison does, false at creation and true after ToC.
const std::string kWitnessA = "__cmp:k<m=false, n=null, on=false, s=a";
const std::string kWitnessB = "__cmp:k<m=false, n=null, on=false, s=b";
const std::string kWitnessC = "__cmp:k<m=true, n=null, on=false, s=c";
// Spelled out again with the printed " hint=" prefix, since the constants of the implementation
// are local to its file; a change of wording has to be made in both.
const std::string kProductHint =
    " hint=multi-axis forbidden witnesses can be global-product artifacts; if these axes are correlated, model the "
    "transition with one usecase setting all correlated axes or add explicit guards";
const std::string kComparisonHint =
    " hint=multi-axis forbidden witnesses with comparison propositions can be product-space artifacts; drive the "
    "comparison true/false in the same usecase that changes the correlated state, or add explicit guards";

std::string rule_findings(const std::string& rules) {
  std::string out;
  // Kinds numbered before ForbiddenReached are skipped, so that other findings on the shared model
  // do not enter the expected text; this relies on the rule kinds being numbered from
  // ForbiddenReached on.
  for (const StatePatternResult& result : testing::analyze_text(kElements + rules).results)
    for (const StateFinding& f : result.diagnostics)
      if (f.kind >= StateFindingKind::ForbiddenReached) out += testing::finding_text(f) + "\n";
  return out;
}

TEST(SingleEntityRules, FindingsPerViolatingPattern) {
  // In the exclusive case the first rule has 2 of 3 conditions holding in s=c and none in the
  // other patterns, hence one finding. The second has on=false and n=null holding in s=a and s=c
  // and all three in s=b, hence three findings, each naming only what holds.
  const testing::StateCase cases[] = {
      {"a forbidden state held in three patterns: three findings in pattern order, no hint for one atom",
       "forbidden(o, on == false)\n",
       "ForbiddenReached(on=false | " + kWitnessA + ")\nForbiddenReached(on=false | " + kWitnessB +
           ")\nForbiddenReached(on=false | " + kWitnessC + ")\n"},
      {"two atoms give the product hint; an atom and a comparison the comparison hint",
       "forbidden(o, s == b, on == false)\nforbidden(o, s == c, k < m)\n",
       "ForbiddenReached(s=b AND on=false | " + kWitnessB + ")" + kProductHint +
           "\nForbiddenReached(s=c AND k < m=true | " + kWitnessC + ")" + kComparisonHint + "\n"},
      {"an atom on a column that is no axis never holds: forbidden never fires, required fails everywhere",
       "forbidden(o, k == 3)\nrequired(o, k == 3)\n",
       "RequiredMissing(k=present | " + kWitnessA + ")\nRequiredMissing(k=present | " + kWitnessB +
           ")\nRequiredMissing(k=present | " + kWitnessC + ")\n"},
      {"an integer atom on a nullable Int reads present", "required(o, n == 4)\n",
       "RequiredMissing(n=present | " + kWitnessA + ")\nRequiredMissing(n=present | " + kWitnessB +
           ")\nRequiredMissing(n=present | " + kWitnessC + ")\n"},
      {"an invariant with an empty when side must hold everywhere; broken where when holds and then fails",
       "invariant(o).when(s == c).then(on == true)\n",
       "InvariantViolated(s=c | on=true | " + kWitnessC + ")\n"},
      {"an exclusive rule reports the conditions that hold together, atoms before comparisons",
       "exclusive(o, s == c, on == true, k < m)\nexclusive(o, s == b, on == false, n == null)\n",
       "ExclusiveCoOccur(s=c AND k < m=true | " + kWitnessC + ")\nExclusiveCoOccur(on=false AND n=null | " +
           kWitnessA + ")\nExclusiveCoOccur(s=b AND on=false AND n=null | " + kWitnessB +
           ")\nExclusiveCoOccur(on=false AND n=null | " + kWitnessC + ")\n"},
      {"kinds come forbidden, invariant, required, exclusive, whatever the statement order",
       "exclusive(o, s == c, k < m)\nrequired(o, s == a)\nforbidden(o, s == b)\n",
       "ForbiddenReached(s=b | " + kWitnessB + ")\nRequiredMissing(s=a | " + kWitnessB + ")\nRequiredMissing(s=a | " +
           kWitnessC + ")\nExclusiveCoOccur(s=c AND k < m=true | " + kWitnessC + ")\n"},
  };
  for (const testing::StateCase& c : cases) EXPECT_EQ(rule_findings(c.model), c.expected) << c.name;
}

// Only ToC is triggered. s=c and s=b have it in their via sets and get the hint; s=a is reached by
// New alone, so its line ends without one. The findings follow the order of the rules, c, b, a,
// not that of the patterns.
TEST(SingleEntityRules, InvariantHintNamesTriggeredUseCases) {
  const std::string hint =
      " hint=triggered flow has no modeled upstream evidence for this invariant; if ToC is only valid after an "
      "upstream event, set the evidence columns in the raising use case/event or model an explicit state guard";
  // s=b is found again from s=c, so ToC joins its via set too.
  EXPECT_EQ(rule_findings("triggers(Went, ToC)\ninvariant(o).when(s == c).then(on == true)\n"
                          "invariant(o).when(s == b).then(on == true)\ninvariant(o).when(s == a).then(on == true)\n"),
            "InvariantViolated(s=c | on=true | " + kWitnessC + ")" + hint + "\nInvariantViolated(s=b | on=true | " +
                kWitnessB + ")" + hint + "\nInvariantViolated(s=a | on=true | " + kWitnessA + ")\n");
}

// The variant atom keeps its name and the integer 4 is reduced to "present", but the comparison
// keeps its number -2, as it is printed from the proposition and not from an abstract value.
TEST(SingleEntityRules, ConditionTexts) {
  EXPECT_EQ(condition_pair_texts({}, {}), "");
  EXPECT_EQ(condition_pair_texts({{"s", EffectValue{EffectValue::Variant{"b"}}}, {"n", EffectValue{EffectValue::Int{4}}}},
                                 {{"k", CmpOp::Lt, ComparisonRhs{ComparisonRhs::Int{-2}}}}),
            "s=b AND n=present AND k < -2=true");
}

}  // namespace
}  // namespace trovlet::single_entity_rules_test
