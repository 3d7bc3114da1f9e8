/*
 * Checks the boundary table and the ownership warnings that follow from the same statements. The
 * table cases build a model, render its boundaries as text and compare both that text and the
 * warnings of check_ownership with what the case expects. Two further tests look at the joining of
 * system names and at the source span and severity of the warnings.
 */
#include "core/access/system_boundaries.h"

#include "core/access/access_testing.h"

namespace trovlet::access::system_boundaries_test {
namespace {

using testing::build_clean;
using testing::ids;

const char* const kElements = "system S1 S2 S; usecase U; api P Q R; entity E F G";

// Renders one line per boundary. A system that neither contains an API nor owns an entity gives no
// line, so a case shows it only by its absence.
std::string boundaries_text(const Model& model) {
  std::string out;
  for (const SystemBoundary& b : system_boundaries(model))
    out += fmt::format("{} apis[{}] entities[{}]\n", element_id(model, b.system), ids(model, b.apis),
                       ids(model, b.entities));
  return out;
}

TEST(SystemBoundaries, BoundariesAndOwnershipChecks) {
  // Each case gives a name, the statements, the expected boundaries and the expected warnings. In
  // the case with several owners, P in S1 operates E, so the operating systems are [S1] and the
  // owners [S2, S1]. The two owners give one warning and S2 another for having no operating API; P
  // gives none, as its system is among the owners.
  const std::vector<testing::AnalysisCase> cases = {
      {"no systems, no boundaries", "reads(P, E)\n", "", ""},
      {"without systems every coordinates statement is out of place", "relate(E, F, 1:1)\ncoordinates(U, E, F)\n", "",
       "usecase 'U' coordinates 'E' and 'F', but this pair is not a relation crossing two derived system "
       "boundaries\n"},
      {"owned entities without APIs", "owns(S, F)\nowns(S, E)\n", "S apis[] entities[E,F]\n",
       "system 'S' owns entity 'E', but no API in that system operates it\n"
       "system 'S' owns entity 'F', but no API in that system operates it\n"},
      {"an API in two systems operating an entity of one",
       "contains(S2, P)\ncontains(S1, P)\nowns(S1, E)\nreads(P, E)\n",
       "S1 apis[P] entities[E]\nS2 apis[P] entities[E]\n",
       "api 'P' belongs to multiple systems (S1, S2)\n"
       "entity 'E' is operated by APIs in multiple systems (S1, S2)\n"
       "api 'P' in system 'S2' operates entity 'E' owned by system(s) S1\n"},
      {"one owner stated twice", "owns(S, E)\nowns(S, E)\n", "S apis[] entities[E]\n",
       "system 'S' owns entity 'E', but no API in that system operates it\n"},
      {"several owners, each without an API",
       "owns(S2, E)\nowns(S1, E)\ncontains(S1, P)\nupdates(P, E)\nreads(P, E)\n",
       "S1 apis[P] entities[E]\nS2 apis[] entities[E]\n",
       "entity 'E' is explicitly owned by multiple systems (S1, S2)\n"
       "system 'S2' owns entity 'E', but no API in that system operates it\n"},
      {"each operating statement on a foreign entity warns",
       "owns(S1, E)\ncontains(S1, Q)\nreads(Q, E)\ncontains(S2, P)\nreads(P, E)\nupdates(P, E)\n",
       "S1 apis[Q] entities[E]\nS2 apis[P] entities[E]\n",
       "entity 'E' is operated by APIs in multiple systems (S1, S2)\n"
       "api 'P' in system 'S2' operates entity 'E' owned by system(s) S1\n"
       "api 'P' in system 'S2' operates entity 'E' owned by system(s) S1\n"},
      {"relations inside one system, or with an entity in two or none, do not cross",
       "contains(S1, P)\nreads(P, E)\nreads(P, F)\nrelate(E, F, 1:1)\ncontains(S2, Q)\nreads(Q, F)\n"
       "relate(F, E, N:M)\nrelate(E, G, 1:1)\n",
       "S1 apis[P] entities[E,F]\nS2 apis[Q] entities[F]\n",
       "entity 'F' is operated by APIs in multiple systems (S1, S2)\n"},
      {"every relate kind crosses a boundary",
       "contains(S1, P)\nreads(P, E)\ncontains(S2, Q)\nreads(Q, F)\nrelate(E, F, N:M)\nrelate(F, E, 1:1)\n",
       "S1 apis[P] entities[E]\nS2 apis[Q] entities[F]\n",
       "relation crosses system boundary without use case coordination: entity 'E' in system 'S1' relates to "
       "entity 'F' in system 'S2'\n"
       "relation crosses system boundary without use case coordination: entity 'F' in system 'S2' relates to "
       "entity 'E' in system 'S1'\n"},
      {"coordination either way round silences every crossing relation, and reports a missing API",
       "contains(S1, P)\nupdates(P, E)\ncontains(S2, Q)\nreads(Q, F)\nrelate(E, F, N:M)\nrelate(F, E, 1:1)\n"
       "coordinates(U, F, E)\ninvokes(U, P)\n",
       "S1 apis[P] entities[E]\nS2 apis[Q] entities[F]\n",
       "usecase 'U' coordinates entity 'F' in system 'S2', but invokes no API in that system operating the entity\n"},
      {"an invoked API of the right system that operates another entity does not count",
       "contains(S1, P)\nupdates(P, E)\ncontains(S2, Q)\nreads(Q, F)\ncontains(S2, R)\nreads(R, G)\n"
       "coordinates(U, E, F)\ninvokes(U, R)\ninvokes(U, P)\n",
       "S1 apis[P] entities[E]\nS2 apis[Q,R] entities[F,G]\n",
       "usecase 'U' coordinates entity 'F' in system 'S2', but invokes no API in that system operating the entity\n"},
      {"coordinated pairs in one system or outside every boundary",
       "contains(S1, P)\nreads(P, E)\nreads(P, F)\ncoordinates(U, E, F)\ncoordinates(U, E, G)\n",
       "S1 apis[P] entities[E,F]\n",
       "usecase 'U' coordinates 'E' and 'F', but this pair is not a relation crossing two derived system "
       "boundaries\n"
       "usecase 'U' coordinates 'E' and 'G', but this pair is not a relation crossing two derived system "
       "boundaries\n"},
  };
  // Each case goes through both functions, so the expected boundaries show the systems from which
  // its warnings follow.
  testing::expect_analysis_cases(kElements, cases, boundaries_text, check_ownership);
}

TEST(SystemBoundaries, JoinedNamesSortedBytewiseOnce) {
  // Beta2 is declared but not passed to the function, so it must not show up in the joined text.
  testing::BuiltModel built = build_clean("system Beta alpha; system Beta2", "");
  const Model& model = built.build.model;
  // Keys are taken by declaration order: Beta is at 0 and alpha at 1.
  const SystemKey beta = model.systems.key_at(0);
  const SystemKey alpha = model.systems.key_at(1);
  // 'B' sorts before 'a' by byte value, and the second beta is dropped before joining.
  EXPECT_EQ(join_element_names(model, {beta, alpha, beta}), "Beta, alpha");
  EXPECT_EQ(join_element_names(model, {alpha}), "alpha");
  EXPECT_EQ(join_element_names(model, {}), "");
}

TEST(SystemBoundaries, WarningsAreLocatedAtTheirElement) {
  // P lies in S1 and S2, which gives the API warning and, as P reads E, the warning about E being
  // operated across systems. S1 owns E, so P reading it from S2 is the third. E has two boundary
  // systems and so no single one, which makes the coordinates statement the fourth.
  testing::BuiltModel built =
      build_clean(kElements, "contains(S1, P)\ncontains(S2, P)\nowns(S1, E)\nreads(P, E)\ncoordinates(U, E, E)\n");
  const Model& model = built.build.model;
  const Diagnostics warnings = check_ownership(model);
  // Asserted, because the indexed accesses below need all four warnings to be there.
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_EQ(warnings[0].span, span_of(model.span_table, "api", "P"));
  EXPECT_EQ(warnings[1].span, span_of(model.span_table, "entity", "E"));
  // A foreign operation is located at the API that performs it, not at the entity or its owner.
  EXPECT_EQ(warnings[2].span, span_of(model.span_table, "api", "P"));
  EXPECT_EQ(warnings[3].span, span_of(model.span_table, "usecase", "U"));
  for (const Diagnostic& d : warnings) EXPECT_EQ(d.severity, Severity::Warning);
}

}  // namespace
}  // namespace trovlet::access::system_boundaries_test
