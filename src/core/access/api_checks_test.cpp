/*
 * Builds small models from text and compares the first message lines, in order, with the expected
 * ones. The route tests let build errors through, because a reused route is itself one; the usage
 * and stage tests start from a model that must build without errors. The last test covers the
 * joined consistency checks rather than the API checks alone.
 */
#include "core/access/api_checks.h"

#include "core/access/access_testing.h"
#include "core/access/consistency_checks.h"

namespace trovlet::access {
namespace {

using testing::build_clean;
using testing::message_lines;

// An empty method or path leaves its line out, which is how a case declares an API without one.
// The path gets its quotes here, but the method is written as given, so a caller that needs a
// quoted method passes the quotes along.
std::string api(const std::string& id, const std::string& method, const std::string& path) {
  std::string out = fmt::format("api {} \"{}\"\n", id, id);
  if (!method.empty()) out += "  method " + method + "\n";
  if (!path.empty()) out += "  path \"" + path + "\"\n";
  return out;
}

TEST(ApiRoutes, ReusedRoutesAreErrorsNamingTheFirstApi) {
  struct Case {
    const char* name;
    std::string apis;
    std::string errors;
  };
  // The accented methods differ in one byte, A9 against 89, which upper-casing a-z leaves alone.
  // The two routes therefore stay apart, and each API gets the OpenAPI warning instead of B
  // getting the reuse error. In the case before it, A and D share the path /x with C but have no
  // method, so C's route is free.
  const std::vector<Case> cases = {
      {"the method matches whatever its case", api("A", "GET", "/orders") + api("B", "get", "/orders"),
       "api 'B' reuses route get /orders already used by api 'A'\n"},
      {"paths match exactly", api("A", "GET", "/orders") + api("B", "GET", "/orders/") + api("C", "GET", "/Orders"),
       ""},
      {"every later API names the first", api("A", "PUT", "/x") + api("B", "PUT", "/x") + api("C", "put", "/x"),
       "api 'B' reuses route PUT /x already used by api 'A'\napi 'C' reuses route put /x already used by api 'A'\n"},
      {"an API without method or path takes no part",
       api("A", "", "/x") + api("B", "GET", "") + api("C", "GET", "/x") + api("D", "", "/x"), ""},
      {"methods differ beyond ASCII case", api("A", "\"G\xc3\xa9T\"", "/x") + api("B", "\"G\xc3\x89T\"", "/x"),
       "api 'A' has the method 'G\xc3\xa9T', which is no OpenAPI operation\n"
       "api 'B' has the method 'G\xc3\x89T', which is no OpenAPI operation\n"},
  };
  for (const Case& c : cases) {
    testing::BuiltModel built = trovlet::testing::build_text(c.apis);
    // No diagnostics from the loader means the text itself was read without complaint, so the
    // lines compared next come from the model build.
    EXPECT_TRUE(built.sources.diagnostics.empty()) << c.name << built.diagnostics;
    EXPECT_EQ(message_lines(built.build.diagnostics), c.errors) << c.name;
    // Running the check again on the finished model must give the same lines as the build did,
    // which also shows that the build added no others.
    EXPECT_EQ(message_lines(check_api_routes(built.build.model)), c.errors) << c.name;
  }
}

TEST(ApiRoutes, ErrorIsLocatedAtTheLaterApiAndComesLast) {
  testing::BuiltModel built = trovlet::testing::build_text(api("A", "GET", "/o") + api("B", "GET", "/o") +
                                                          "reads(A, Nobody)\n");
  EXPECT_EQ(built.diagnostics,
            "error: m.trov:7:10: undefined symbol: Nobody\n"
            "error: m.trov:4:1: api 'B' reuses route GET /o already used by api 'A'\n"
            "  hint: give each API a unique method+path pair\n");
}

TEST(ApiUsage, NeverInvokedOrOperatingNothing) {
  struct Case {
    const char* name;
    std::string statements;
    std::string warnings;
  };
  // In the second case A is neither invoked nor operates anything and still gets a single line,
  // while B, invoked and reading E, gets none. In the third, A has three outgoing relations, but
  // none of them is an entity operation.
  const std::vector<Case> cases = {
      {"no predicates at all", "", "api 'A' is declared but never invoked by any use case\n"
                                   "api 'B' is declared but never invoked by any use case\n"},
      {"never invoked wins over operating nothing", "invokes(U, B)\nreads(B, E)\n",
       "api 'A' is declared but never invoked by any use case\n"},
      {"requests, responses and permissions are no work",
       "invokes(U, A)\nrequest(A, D)\nresponse(A, D)\nrequires_permission(A, P)\ninvokes(U, B)\ndeletes(B, E)\n",
       "api 'A' is invoked but operates no entity\n"},
  };
  for (const Case& c : cases) {
    testing::BuiltModel built = build_clean("api A B; usecase U; entity E; dto D; permission P", c.statements);
    EXPECT_EQ(message_lines(check_api_usage(built.build.model)), c.warnings) << c.name;
  }
  // Without APIs both passes must come back empty.
  testing::BuiltModel none = build_clean("usecase U", "");
  EXPECT_TRUE(check_api_usage(none.build.model).empty());
  EXPECT_TRUE(check_api_routes(none.build.model).empty());
}

TEST(ConsistencyChecks, StagesInFixedOrder) {
  // The statements are written in another order than the expected lines, so the order can only
  // come from the checks. V creates X, Y and Z, and the relation links X with Y, which leaves Z as
  // the one write to report.
  testing::BuiltModel built = build_clean(
      "actor A; usecase U V; api P; permission p; event E; system S; entity X Y Z",
      "raises(V, E)\n"                                         // event stage
      "creates(V, X)\ncreates(V, Y)\ncreates(V, Z)\nrelate(X, Y, 1:N)\n"  // separate write
      "owns(S, X)\n"                                           // ownership
      "performs(A, U)\nrequires_permission(U, p)\n"            // permission
      "invokes(U, P)\n");                                      // API usage
  EXPECT_EQ(message_lines(consistency_checks(built.build.model)),
            "actor 'A' is missing permission 'p' required by usecase 'U'\n"
            "api 'P' is invoked but operates no entity\n"
            "system 'S' owns entity 'X', but no API in that system operates it\n"
            "usecase 'V' writes 'Z' with no FK link to its other writes\n"
            "event 'E' is raised but has no transitions and triggers no use case or BUC\n");
}

}  // namespace
}  // namespace trovlet::access
