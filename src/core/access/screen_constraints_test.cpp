/*
 * Checks the rows of the screen-constraints table, their order and the merging of permissions and
 * media. Each case builds a model from the shared elements and its own statements and renders
 * every row as one line, so a missing, extra or misplaced row changes the text that is compared.
 */
#include "core/access/screen_constraints.h"

#include "core/access/access_testing.h"

namespace trovlet::access::screen_constraints_test {
namespace {

using testing::ids;

const char* const kElements = "usecase U V; screen s1 s2; api a b; permission p1 p2 p3; medium m1 m2";

// "usecase screen api perms[...] media[...]", '-' for no API.
std::string rows_text(const Model& model) {
  std::string out;
  for (const ScreenConstraintRow& row : screen_constraints(model))
    out += fmt::format("{} {} {} perms[{}] media[{}]\n", element_id(model, row.usecase), element_id(model, row.screen),
                       row.api ? element_id(model, *row.api) : "-", ids(model, row.permissions),
                       ids(model, row.media));
  return out;
}

TEST(ScreenConstraints, Rows) {
  // Each case gives a name, the statements and the expected table. In the fourth case the API a
  // requires p3, then p2; U already has p1 and p2, so only p3 is appended. U's m1 comes before a's
  // m2 although a's statement is written first.
  const std::vector<testing::AnalysisCase> cases = {
      {"no screen, no row", "requires_permission(U, p1)\n", ""},
      {"screens by id without an API", "displays(U, s2)\ndisplays(U, s1)\nrequires_permission(U, p2)\n"
                                       "requires_permission(U, p1)\nrequires_medium(U, m1)\n",
       "U s1 - perms[p2,p1] media[m1]\nU s2 - perms[p2,p1] media[m1]\n"},
      {"one row per API and none without", "displays(U, s1)\ninvokes(U, b)\ninvokes(U, a)\n",
       "U s1 a perms[] media[]\nU s1 b perms[] media[]\n"},
      {"an API adds what the use case lacks",
       "displays(U, s1)\ninvokes(U, a)\nrequires_permission(U, p1)\nrequires_permission(U, p2)\n"
       "requires_permission(a, p3)\nrequires_permission(a, p2)\nrequires_medium(a, m2)\nrequires_medium(U, m1)\n",
       "U s1 a perms[p1,p2,p3] media[m1,m2]\n"},
      {"a screen under each use case that shows it, a repeated displays once",
       "displays(V, s1)\ndisplays(U, s1)\ndisplays(U, s1)\n", "U s1 - perms[] media[]\nV s1 - perms[] media[]\n"},
  };
  testing::expect_analysis_cases(kElements, cases, rows_text, testing::no_warnings);
}

}  // namespace
}  // namespace trovlet::access::screen_constraints_test
