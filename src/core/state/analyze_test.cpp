/*
 * Feeds small model texts to the whole-model analysis and compares the rendered result with an
 * exact string, so a change of wording or order fails a test just as a change of logic does.
 * Shared element strings hold the declarations for a group of cases, and each case appends its own
 * rules to them. The first test pins the order of the results, the next two pin the findings of
 * after(...) assertions and of quantifiers, and the last pins where such findings stand among an
 * entity's own.
 */
#include "core/state/analyze.h"

#include <gtest/gtest.h>

#include "core/testing/state_text.h"

namespace trovlet {
namespace {

using testing::Show;

// Each id is followed by a space, so an empty model gives the empty string and two entities a and
// b would give "a b ".
std::string entity_ids(const std::string& model, const std::vector<std::string>& bucs = {}) {
  std::string out;
  for (const StatePatternResult& result : testing::analyze_text(model, 256, bucs).results) out += result.entity_id + " ";
  return out;
}

// Ids compare by bytes, so upper case comes before lower case and a prefix before the longer id:
// Order, Z, ord, order, although the text declares order first and Z last.
TEST(AnalyzeStatePatterns, EveryEntityInIdOrder) {
  EXPECT_EQ(entity_ids(""), "");
  const std::string model =
      "buc B \"B\"\nentity order \"o\" { id: Int @pk }\nentity Order \"O\" { id: Int @pk }\n"
      "entity ord \"o\" { id: Int @pk }\nentity Z \"Z\" { on: Bool }\n";
  EXPECT_EQ(entity_ids(model), "Order Z ord order ");
  // B contains no use case, yet the result still has all four entities: a scope limits what drives
  // the patterns, not which entities are reported.
  EXPECT_EQ(entity_ids(model, {"B"}), "Order Z ord order ");
}

// Findings other than those every entity of the fixture has.
std::string model_wide_findings(const std::string& model) {
  // The filter relies on the declaration order of StateFindingKind: a kind placed before
  // MultiEntityForbiddenReached is dropped here, and one placed after it shows up in the expected
  // texts. UndrivenComparison is excluded by name.
  std::string out;
  for (const StatePatternResult& result : testing::analyze_text(model).results)
    for (const StateFinding& f : result.diagnostics)
      if (f.kind >= StateFindingKind::MultiEntityForbiddenReached && f.kind != StateFindingKind::UndrivenComparison)
        out += result.entity_id + ": " + testing::finding_text(f) + "\n";
  return out;
}

// Pay raises Paid, so what Paid sets or transitions counts among the immediate effects of Pay,
// while Log raises nothing and has no effects. The variant PAID is in upper case so that a
// transition written with "paid" shows how the name is resolved to the declared one.
const std::string kAfterElements =
    "usecase Pay \"Pay\"\nusecase Log \"Log\"\nevent Paid \"Paid\"\n"
    "entity o \"O\" { id: Int @pk status: Enum(pending, PAID, done) flag: Bool note: Int @null n: Int }\n"
    "entity p \"P\" { id: Int @pk on: Bool }\nraises(Pay, Paid)\n";

// The atoms of an assertion are checked from left to right and the first that fails supplies the
// reason, while the finding still quotes the whole assertion. In the third case note == 3 leaves
// note present, so o.note == null fails and nothing is said about o.flag. In the fifth case the
// comparison comes first, so its not-evaluated finding hides the missing effect on o.flag.
TEST(AnalyzeStatePatterns, AfterAssertions) {
  const testing::StateCase cases[] = {
      {"every atom holds: no finding",
       "sets(Pay, o, flag == true)\nsets(Paid, p, on == true)\nafter(Pay).assert(o.flag == true, p.on == true)\n",
       ""},
      {"nothing set on the column",
       "after(Log).assert(o.flag == true)\n",
       "o: TemporalAssertionViolated(Log | o.flag=true | o.flag has no immediate effect)\n"},
      {"the last set wins; the first failing atom is the one reported",
       "sets(Pay, o, flag == true)\nsets(Paid, o, flag == false)\nsets(Pay, o, note == 3)\n"
       "after(Pay).assert(o.note == null, o.flag == true)\n",
       "o: TemporalAssertionViolated(Pay | o.note=null AND o.flag=true | o.note=present)\n"},
      {"a transition's target overrides a set of the lifecycle column, resolved as the column declares it",
       "sets(Pay, o, status == done)\ntransitions(o.status, Paid, pending -> paid)\n"
       "after(Pay).assert(o.status == done)\n",
       "o: TemporalAssertionViolated(Pay | o.status=done | o.status=PAID)\n"},
      {"a comparison before a failing equality is not evaluated",
       "after(Pay).assert(o.n > 3, o.flag == true)\n",
       "o: TemporalAssertionNotEvaluated(Pay | o.n > 3=true AND o.flag=true | o.n > 3 requires comparison "
       "evaluation; after(...) currently checks immediate equality effects only)\n"},
      {"a finding goes to every entity the assertion names",
       "after(Log).assert(o.flag == true, p.on == true)\n",
       "o: TemporalAssertionViolated(Log | o.flag=true AND p.on=true | o.flag has no immediate effect)\n"
       "p: TemporalAssertionViolated(Log | o.flag=true AND p.on=true | o.flag has no immediate effect)\n"},
  };
  // The elements go before the case's rules, and the case name is printed on a mismatch, as the
  // rendered findings alone don't tell which case failed.
  for (const testing::StateCase& c : cases) EXPECT_EQ(model_wide_findings(kAfterElements + c.model), c.expected) << c.name;
}

// New creates rows of both entities and Close moves a.s to closed, so both open and closed are
// reachable for a. Nothing sets b.on, so it stays false: on == true never holds and on == false
// does. The column k is a plain Int, which gives no axis.
const std::string kQuantifierElements =
    "usecase New \"New\"\nusecase Close \"Close\"\n"
    "entity a \"A\" { id: Int @pk s: Enum(open, closed) k: Int }\nentity b \"B\" { id: Int @pk on: Bool }\n"
    "creates(New, a)\ncreates(New, b)\nupdates(Close, a)\nsets(Close, a, s == closed)\n";

// A none with an unreachable related condition is satisfied and yields nothing, while a has with
// the same condition can't be decided from states. When the finding is recorded, it goes to both
// the source and the related entity, which is why the self-reference in the last case gives two
// equal lines. Results are listed by entity, so a chained has(b).none(b) prints both findings of a
// before those of b.
TEST(AnalyzeStatePatterns, Quantifiers) {
  const testing::StateCase cases[] = {
      {"none whose related condition never holds: nothing",
       "when(a, s == closed).none(b, on == true)\n", ""},
      {"has whose related condition never holds: cardinality is not represented",
       "when(a, s == closed).has(b, on == true)\n",
       "a: QuantifierNotEvaluated(a | b | a when (a.s=closed) has b where (b.on=true) | has/none depends on related "
       "row cardinality, which is not represented in states)\n"
       "b: QuantifierNotEvaluated(a | b | a when (a.s=closed) has b where (b.on=true) | has/none depends on related "
       "row cardinality, which is not represented in states)\n"},
      {"none whose related condition holds somewhere",
       "when(a, s == closed).none(b, on == false)\n",
       "a: QuantifierNotEvaluated(a | b | a when (a.s=closed) none b where (b.on=false) | related condition has "
       "reachable patterns, but linked-instance cardinality is not represented in states)\n"
       "b: QuantifierNotEvaluated(a | b | a when (a.s=closed) none b where (b.on=false) | related condition has "
       "reachable patterns, but linked-instance cardinality is not represented in states)\n"},
      {"a when condition on a column that is no axis: nothing at all",
       "when(a, k == 3).has(b, on == true)\n", ""},
      {"has and none of the related entity alone count its rows, which are reachable",
       "when(a, s == closed).has(b).none(b)\n",
       "a: QuantifierNotEvaluated(a | b | a when (a.s=closed) has b | related rows are reachable, but linked-instance "
       "cardinality is not represented in states)\n"
       "a: QuantifierNotEvaluated(a | b | a when (a.s=closed) none b | related rows are reachable, but "
       "linked-instance cardinality is not represented in states)\n"
       "b: QuantifierNotEvaluated(a | b | a when (a.s=closed) has b | related rows are reachable, but linked-instance "
       "cardinality is not represented in states)\n"
       "b: QuantifierNotEvaluated(a | b | a when (a.s=closed) none b | related rows are reachable, but "
       "linked-instance cardinality is not represented in states)\n"},
      {"a quantifier from an entity to itself records its finding twice",
       "when(a, s == open).has(a, s == closed)\n",
       "a: QuantifierNotEvaluated(a | a | a when (a.s=open) has a where (a.s=closed) | related condition has reachable "
       "patterns, but linked-instance cardinality is not represented in states)\n"
       "a: QuantifierNotEvaluated(a | a | a when (a.s=open) has a where (a.s=closed) | related condition has reachable "
       "patterns, but linked-instance cardinality is not represented in states)\n"},
  };
  for (const testing::StateCase& c : cases)
    EXPECT_EQ(model_wide_findings(kQuantifierElements + c.model), c.expected) << c.name;
}

// The quantifier is written first and b's own forbidden rule after it, so the expected order can't
// come from the text. It is the entity's own findings, then multi-entity constraints, after(...)
// assertions and quantifiers.
TEST(AnalyzeStatePatterns, ModelWideFindingsFollowTheEntitysOwn) {
  const std::string model = kQuantifierElements +
                            "when(a, s == closed).has(b, on == true)\nforbidden(b, on == false)\n"
                            "forbidden(a, b, a.s == closed, b.on == false)\nafter(New).assert(b.on == true)\n";
  // Only b is rendered, without its patterns. New creates b with on=false, but creation alone is
  // no immediate effect on the column, so the assertion reports that nothing was set instead of
  // reporting the value false.
  EXPECT_EQ(testing::analysis_text(model, Show::Findings, 256, {}, "b"),
            "b [on]\n  ! ForbiddenReached(on=false | on=false)\n"
            "  ! MultiEntityForbiddenReached(a, b | a.s=closed AND b.on=false | a(s=closed); b(on=false))\n"
            "  ! TemporalAssertionViolated(New | b.on=true | b.on has no immediate effect)\n"
            "  ! QuantifierNotEvaluated(a | b | a when (a.s=closed) has b where (b.on=true) | has/none depends on "
            "related row cardinality, which is not represented in states)\n");
}

}  // namespace
}  // namespace trovlet
