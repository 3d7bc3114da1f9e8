/*
 * Checks the order, the removal of repeats and the fallback rules of the permission path queries
 * against small models built from text. Each test builds its model from the shared element list
 * plus a few statements, calls a query and mostly compares the ids as joined text, so that one
 * string covers both content and order. The permission-callables cases go through the shared case
 * runner, which is given a function that renders the table as lines.
 */
#include "core/access/permission_paths.h"

#include "core/access/access_testing.h"

namespace trovlet::access::permission_paths_test {
namespace {

using testing::build_clean;
using testing::ids;

// Ids in both cases show that order by id puts upper case first: B comes before a. The label test
// relies on b2 being declared second among the apis.
const char* const kElements = "actor A B a b; buc B1 B2; usecase U u1 u2; api a2 b2; permission p q";

// Scans for the id and returns its key. An unknown id records a failure but does not stop the
// test, which goes on with a default key.
UseCaseKey usecase(const Model& model, std::string_view id) {
  for (const auto& entry : model.usecases)
    if (entry.record.id == id) return entry.key;
  ADD_FAILURE() << "no use case " << id;
  return {};
}

TEST(PermissionPaths, UseCaseActorsFallBackToTheBucsAllOrNothing) {
  // `actors` and `bucs` are the ids expected for U, comma separated; an empty string expects an
  // empty list.
  struct Case {
    const char* name;
    std::string statements;
    std::string actors;
    std::string bucs;
  };
  const std::vector<Case> cases = {
      {"direct performers win over BUC performers", "performs(A, U)\ncontains(B1, U)\nperforms(B, B1)\n", "A", "B1"},
      {"BUC performers when nobody performs it", "contains(B1, U)\nperforms(B, B1)\n", "B", "B1"},
      {"performers of every containing BUC, by id",
       "contains(B2, U)\ncontains(B1, U)\nperforms(b, B2)\nperforms(a, B1)\nperforms(b, B1)\n", "a,b", "B1,B2"},
      {"nobody", "", "", ""},
      {"repeated statements count once", "performs(b, U)\nperforms(a, U)\nperforms(b, U)\ncontains(B1, U)\n"
                                         "contains(B1, U)\n", "a,b", "B1"},
      {"upper case first", "performs(a, U)\nperforms(B, U)\n", "B,a", ""},
  };
  for (const Case& c : cases) {
    // `model` below refers into `built`, so `built` has to stay alive for the whole pass.
    testing::BuiltModel built = build_clean(kElements, c.statements);
    const Model& model = built.build.model;
    EXPECT_EQ(ids(model, usecase_actors(model, usecase(model, "U"))), c.actors) << c.name;
    EXPECT_EQ(ids(model, usecase_bucs(model, usecase(model, "U"))), c.bucs) << c.name;
  }
}

TEST(PermissionPaths, RequiredPermissionsOncePerSubjectInFirstStatementOrder) {
  testing::BuiltModel built = build_clean(
      kElements, "requires_permission(U, q)\nrequires_permission(U, p)\nrequires_permission(U, q)\n"
                 "requires_permission(a2, p)\n");
  const Model& model = built.build.model;
  const UseCasePermissions usecases = usecase_required_permissions(model.predicates);
  // Asserted, because at() below throws without the entry. The repeated q keeps its first place,
  // so the list is q,p.
  ASSERT_EQ(usecases.size(), 1u);
  EXPECT_EQ(ids(model, usecases.at(usecase(model, "U"))), "q,p");
  const ApiPermissions apis = api_required_permissions(model.predicates);
  ASSERT_EQ(apis.size(), 1u);
  EXPECT_EQ(ids(model, apis.begin()->second), "p");
}

// "perm uc[...] api[...] paths[uc>api ...]", one line per row.
std::string callables_text(const Model& model) {
  std::string out;
  for (const PermissionCallables& row : permission_callables(model)) {
    std::string paths;
    for (const auto& [uc, api] : row.paths)
      paths += fmt::format("{}{}>{}", paths.empty() ? "" : ",", element_id(model, uc), element_id(model, api));
    out += fmt::format("{} uc[{}] api[{}] paths[{}]\n", element_id(model, row.permission), ids(model, row.usecases),
                       ids(model, row.apis), paths);
  }
  return out;
}

TEST(PermissionPaths, PermissionCallables) {
  // In the last case b2 and a2 require q. u2 invokes both and u1 only b2, so the pairs by use
  // case, then API, are u1>b2, u2>a2, u2>b2. Requiring q directly lists U and u2 under uc but adds
  // no path.
  const std::vector<testing::AnalysisCase> cases = {
      {"every permission has a row", "", "p uc[] api[] paths[]\nq uc[] api[] paths[]\n"},
      {"an API nobody invokes adds no path", "requires_permission(b2, p)\n",
       "p uc[] api[b2] paths[]\nq uc[] api[] paths[]\n"},
      {"an API invoked twice by one use case gives one path",
       "requires_permission(b2, p)\ninvokes(u1, b2)\ninvokes(u1, b2)\n",
       "p uc[] api[b2] paths[u1>b2]\nq uc[] api[] paths[]\n"},
      {"APIs and paths by id", "requires_permission(b2, q)\nrequires_permission(a2, q)\ninvokes(u2, b2)\n"
                               "invokes(u2, a2)\ninvokes(u1, b2)\nrequires_permission(u2, q)\nrequires_permission(U, q)\n"
                               "requires_permission(u2, q)\n",
       "p uc[] api[] paths[]\nq uc[U,u2] api[a2,b2] paths[u1>b2,u2>a2,u2>b2]\n"},
  };
  testing::expect_analysis_cases(kElements, cases, callables_text, testing::no_warnings);
}

TEST(PermissionPaths, RequirementPathLabel) {
  testing::BuiltModel built = build_clean(kElements, "");
  const Model& model = built.build.model;
  const UseCaseKey u = usecase(model, "u1");
  EXPECT_EQ(requirement_path_label(model, {u, std::nullopt}), "usecase 'u1'");
  EXPECT_EQ(requirement_path_label(model, {u, model.apis.key_at(1)}), "api 'b2' via usecase 'u1'");
}

}  // namespace
}  // namespace trovlet::access::permission_paths_test
