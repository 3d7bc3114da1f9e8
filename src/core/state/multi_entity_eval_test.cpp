/*
 * Drives the multi-entity constraint evaluator end to end: each test builds a model as source
 * text, runs the analysis on it and compares the wording of the findings left on one entity. Two
 * generators produce entities with a known number of patterns, so the size of a cross product and
 * the number of violating combinations follow from their arguments. The expected strings pin both
 * the decision and the exact text, including the order in which witnesses and closing notes
 * appear. Smaller tests write their models by hand where shared use cases, relations or nullable
 * columns matter.
 */
#include "core/state/multi_entity_eval.h"

#include <gtest/gtest.h>

#include "core/testing/state_text.h"

namespace trovlet {
namespace {

// An entity whose Bool columns b0.. are each set by a use case of its own:
// 2^bools patterns.
std::string toggles(const std::string& entity, int bools) {
  // Each column brings its own leading space, because the format below puts the list directly
  // after "@pk"; with no columns the entity keeps just its key.
  std::string columns;
  for (int i = 0; i < bools; ++i) columns += fmt::format(" b{}: Bool", i);
  std::string out = fmt::format("entity {0} \"{0}\" {{ id: Int @pk{1} }}\nusecase {0}New \"N\"\ncreates({0}New, {0})\n", entity, columns);
  // Each update sets a single column to true and leaves the others alone, so any subset of the
  // columns can be reached: two columns give 4 patterns, six give 64.
  for (int i = 0; i < bools; ++i)
    out += fmt::format("usecase {0}U{1} \"U\"\nupdates({0}U{1}, {0})\nsets({0}U{1}, {0}, b{1} == true)\n", entity, i);
  return out;
}

// An entity whose Enum column e has `variants` values, each set by a use case.
std::string choices(const std::string& entity, int variants) {
  // The variants are v0 up to v(variants - 1), and each gets a setter below, so the entity has one
  // pattern per variant: the count grows by one at a time, where toggles can only double it.
  std::vector<std::string> names;
  for (int i = 0; i < variants; ++i) names.push_back(fmt::format("v{}", i));
  std::string out = fmt::format("entity {0} \"{0}\" {{ id: Int @pk e: Enum({1}) }}\nusecase {0}New \"N\"\ncreates({0}New, {0})\n",
                                entity, fmt::join(names, ", "));
  for (int i = 0; i < variants; ++i)
    out += fmt::format("usecase {0}X{1} \"X\"\nupdates({0}X{1}, {0})\nsets({0}X{1}, {0}, e == v{1})\n", entity, i);
  return out;
}

// The multi-entity findings recorded on `entity`, one line each.
std::string findings_on(const std::string& model, const std::string& entity, uint64_t cap = 256) {
  // The kind filter relies on the order of the StateFindingKind enumerators: it keeps
  // MultiEntityForbiddenReached and whatever is declared after it. Moving a kind across that point
  // changes what these tests see.
  std::string out;
  for (const StatePatternResult& result : testing::analyze_text(model, cap).results) {
    if (result.entity_id != entity) continue;
    for (const StateFinding& f : result.diagnostics)
      if (f.kind >= StateFindingKind::MultiEntityForbiddenReached) out += testing::finding_text(f) + "\n";
  }
  return out;
}

// Equals the number of findings, since findings_on ends each one with a newline.
size_t count_lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(MultiEntityEval, CrossProductCap) {
  // 64 by 64 patterns make 4096 combinations, exactly the cap, and a product is refused just above
  // it, so this one is walked. 32 * 32 = 1024 combinations violate the rule; 16 become witnesses
  // and one closing note stands for the rest, hence 17 lines.
  const std::string walked = findings_on(toggles("P", 6) + toggles("Q", 6) +
                                             "forbidden(P, Q, P.b0 == true, Q.b0 == true)\n",
                                         "Q");
  EXPECT_EQ(count_lines(walked), 17u);
  // Reading from the last such note to the end of the text also proves that nothing follows it.
  EXPECT_EQ(walked.substr(walked.rfind("MultiEntityNotEvaluated")),
            "MultiEntityNotEvaluated(P, Q | forbidden(P.b0=true AND Q.b0=true) | additional witness combinations "
            "omitted after 16 diagnostics)\n");
  // 65 * 64 = 4160 goes over the cap, so the single finding gives the size and there are no
  // witnesses, though violating combinations exist.
  EXPECT_EQ(findings_on(choices("R", 65) + toggles("Q", 6) + "forbidden(R, Q, R.e == v0, Q.b0 == true)\n", "R"),
            "MultiEntityNotEvaluated(R, Q | forbidden(R.e=v0 AND Q.b0=true) | cross-product has 4160 combinations, "
            "above cap 4096)\n");
  // Eight entities of 2^8 patterns each multiply to 2^64, one more than uint64_t can hold. The
  // product must stop at the largest value; a wrapped one would be 0 and pass the cap check.
  std::string eight;
  std::vector<std::string> names;
  std::vector<std::string> atoms;
  for (int i = 0; i < 8; ++i) {
    eight += toggles(fmt::format("E{}", i), 8);
    names.push_back(fmt::format("E{}", i));
    atoms.push_back(fmt::format("E{}.b0 == true", i));
  }
  eight += fmt::format("forbidden({}, {})\n", fmt::join(names, ", "), fmt::join(atoms, ", "));
  // E3 is in the middle of the list, so this also shows that the finding isn't kept for the first
  // or last entity.
  const std::string overflow = findings_on(eight, "E3");
  EXPECT_NE(overflow.find("cross-product has 18446744073709551615 combinations, above cap 4096"), std::string::npos)
      << overflow;
}

TEST(MultiEntityEval, WitnessLimit) {
  // P has 4 patterns, Q 8: Q.b2 holds in 4 of them, so 16 combinations violate.
  const std::string sixteen =
      findings_on(toggles("P", 2) + toggles("Q", 3) + "forbidden(P, Q, Q.b2 == true)\n", "P");
  // Exactly at the limit all witnesses are listed, and the omission note must wait for a 17th
  // violation.
  EXPECT_EQ(count_lines(sixteen), 16u);
  EXPECT_EQ(sixteen.find("omitted"), std::string::npos) << "no combination was left out";
  // The first witness pairs P's first pattern with the first Q pattern that has b2 set; the atom
  // on Q leaves P's columns free.
  EXPECT_EQ(sixteen.substr(0, sixteen.find('\n')),
            "MultiEntityForbiddenReached(P, Q | Q.b2=true | P(b0=false, b1=false); Q(b0=false, b1=false, b2=true))");
  // With 8 patterns on P, 8 * 4 = 32 combinations violate: 16 are listed and one note covers the
  // others.
  const std::string more = findings_on(toggles("P", 3) + toggles("Q", 3) + "forbidden(P, Q, Q.b2 == true)\n", "P");
  EXPECT_EQ(count_lines(more), 17u);
  EXPECT_NE(more.find("additional witness combinations omitted after 16 diagnostics"), std::string::npos);
}

TEST(MultiEntityEval, UndecidableConstraints) {
  // S has only a key, so it can stand in an along path without adding columns to the condition.
  const std::string pq = toggles("P", 1) + toggles("Q", 1) + "entity S \"S\" { id: Int @pk }\n";
  const std::string related = pq + "relate(P, Q, N:1)\n";
  const std::string product_warning =
      "global cross-product has a witness across related entities, but states tracks per-entity patterns only; use "
      ".along(P, Q) for linked-instance intent or remove the relate path for a true global-product rule";
  // The along cases also fix the order of its checks. A path of one entity is rejected for its
  // length before its missing Q is noticed, along(P, S) is rejected for not covering Q although P
  // and S are unrelated too, and a path with several unrelated neighbours names the first pair.
  const testing::StateCase cases[] = {
      {"a column that is no axis", pq + "entity K \"K\" { k: Int }\nforbidden(P, K, P.b0 == true, K.k == 3)\n",
       "MultiEntityNotEvaluated(P, K | forbidden(P.b0=true AND K.k=present) | K.k is not a state axis in the derived "
       "patterns)\n"},
      {"related entities without along: the product warning instead of witnesses",
       related + "forbidden(P, Q, P.b0 == true, Q.b0 == true)\n",
       "MultiEntityNotEvaluated(P, Q | forbidden(P.b0=true AND Q.b0=true) | " + product_warning + ")\n"},
      {"no violation, no finding, related or not", related + "forbidden(P, Q, P.b0 == true, P.b0 == false, Q.b0 == true)\n", ""},
      {"along needs two entities", pq + "forbidden(P, Q, P.b0 == true).along(P)\n",
       "MultiEntityNotEvaluated(P, Q | forbidden(P.b0=true) | along(...) requires at least two entities in a "
       "relation path)\n"},
      {"along must cover the constraint's entities", related + "forbidden(P, Q, P.b0 == true).along(P, S)\n",
       "MultiEntityNotEvaluated(P, Q | forbidden(P.b0=true) | along(P, S) does not cover scoped entity Q)\n"},
      {"along needs a relate between neighbours", pq + "forbidden(P, Q, P.b0 == true).along(P, Q)\n",
       "MultiEntityNotEvaluated(P, Q | forbidden(P.b0=true) | along(P, Q) references no relate path between P and "
       "Q)\n"},
      {"an invariant's label", related + "invariant(P, Q).when(P.b0 == true).then(Q.b0 == true).along(P, S, Q)\n",
       "MultiEntityNotEvaluated(P, Q | multi_entity invariant when (P.b0=true) then (Q.b0=true) | along(P, S, Q) "
       "references no relate path between P and S)\n"},
  };
  for (const testing::StateCase& c : cases) EXPECT_EQ(findings_on(c.model, "P"), c.expected) << c.name;
}

// Under along, a combination counts as reached if its patterns have a use case in common; one that
// has none is a witness of the global product alone.
TEST(MultiEntityEval, AlongWitnessesShareAUseCase) {
  // Both sets both entities; Link only passes through each of them.
  const std::string model =
      "entity P \"P\" { id: Int @pk b0: Bool }\nentity Q \"Q\" { id: Int @pk b0: Bool }\nusecase PNew \"N\"\n"
      "usecase QNew \"N\"\nusecase Both \"B\"\nusecase Link \"L\"\ncreates(PNew, P)\ncreates(QNew, Q)\n"
      "updates(Both, P)\nupdates(Both, Q)\nsets(Both, P, b0 == true)\nsets(Both, Q, b0 == true)\n"
      "updates(Link, P)\nupdates(Link, Q)\nrelate(P, Q, 1:1)\nforbidden(P, Q, Q.b0 == true).along(P, Q)\n";
  // The unset P pattern and the set Q pattern meet through Link, which updates both entities
  // without changing a column.
  EXPECT_EQ(findings_on(model, "Q"),
            "MultiEntityForbiddenReached(P, Q | Q.b0=true | P(b0=false); Q(b0=true))\n"
            "MultiEntityForbiddenReached(P, Q | Q.b0=true | P(b0=true); Q(b0=true))\n");
  // Without Link, P's first pattern shares no use case with Q's second.
  std::string unlinked = model;
  // 17 is the length of the removed text with its newline. Link still updates Q, but a use case
  // has to touch both entities to connect their patterns.
  unlinked.replace(unlinked.find("updates(Link, P)\n"), 17, "");
  // One violation remains reached through Both; the other turns into a note placed after it, so it
  // isn't silently dropped.
  EXPECT_EQ(findings_on(unlinked, "Q"),
            "MultiEntityForbiddenReached(P, Q | Q.b0=true | P(b0=true); Q(b0=true))\n"
            "MultiEntityNotEvaluated(P, Q | forbidden(Q.b0=true) | along(P, Q) has a global-product witness, but "
            "states currently tracks per-entity patterns only; linked instance reachability is not yet evaluated)\n");
}

TEST(MultiEntityEval, ComparisonAtomsAndErrors) {
  // K's nullable k and n are state axes, while m can't be null and has none, so an atom on m is an
  // error.
  const std::string pq =
      choices("P", 2) + choices("Q", 3) + "entity K \"K\" { id: Int @pk k: Int @null n: Int @null m: Int }\n";
  // In the first case the two Enums differ in size and v2 exists only on Q, so both P variants
  // differ from it and give a witness each. In the last, no pattern of P is both v0 and v1: a
  // false atom is found in every combination and outweighs the earlier error on K.m.
  const testing::StateCase cases[] = {
      {"!= between Enum columns compares the variant texts", pq + "forbidden(P, Q, P.e != Q.e, Q.e == v2)\n",
       "MultiEntityForbiddenReached(P, Q | P.e != Q.e=true AND Q.e=v2 | P(e=v0); Q(e=v2))\n"
       "MultiEntityForbiddenReached(P, Q | P.e != Q.e=true AND Q.e=v2 | P(e=v1); Q(e=v2))\n"},
      {"a number on the right is no state value", pq + "forbidden(P, K, P.e == v0, K.k > 3)\n",
       "MultiEntityNotEvaluated(P, K | forbidden(P.e=v0 AND K.k > 3=true) | K.k > 3 compares against a non-state "
       "value that is not present in state patterns)\n"},
      {"an order operator between state columns", pq + "forbidden(P, K, P.e == v0, K.k < K.n)\n",
       "MultiEntityNotEvaluated(P, K | forbidden(P.e=v0 AND K.k < K.n=true) | K.k < K.n uses an order operator, but "
       "state patterns only contain abstract values)\n"},
      {"an error before a false atom is lost with it", pq + "forbidden(P, K, K.m == 2, P.e == v0, P.e == v1)\n", ""},
  };
  for (const testing::StateCase& c : cases) EXPECT_EQ(findings_on(c.model, "P"), c.expected) << c.name;
}

TEST(MultiEntityEval, FindingsGoToEveryListedEntity) {
  // The rule lists Q first while its atoms start with P: the entity list and the witness follow
  // the rule's entity order, the condition its atom order.
  const std::string model = toggles("P", 1) + toggles("Q", 1) + "forbidden(Q, P, P.b0 == true, Q.b0 == true)\n";
  const std::string on_p = findings_on(model, "P");
  EXPECT_EQ(on_p, "MultiEntityForbiddenReached(Q, P | P.b0=true AND Q.b0=true | Q(b0=true); P(b0=true))\n");
  // Both entities carry the same text, with no wording adapted to the one it's recorded on.
  EXPECT_EQ(findings_on(model, "Q"), on_p);
}

}  // namespace
}  // namespace trovlet
