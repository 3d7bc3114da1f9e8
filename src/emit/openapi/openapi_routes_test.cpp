// Routes through both places that judge them: the route check of the model
// build and the OpenAPI export. A pair that OpenAPI readers take as one
// route, and a method that is no OpenAPI operation, are a warning there and
// a refusal here; a pair they keep apart gives two operations; a declared
// route used twice stays an error.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/access/api_checks.h"
#include "core/testing/statement_tables.h"
#include "emit/openapi/openapi.h"

namespace trovlet {
namespace {

// What a pair must give: Apart, no message and two operations; AsOne, a warning from the check and
// a refused export; SameDeclared, an error from the check and a refused export.
enum class RouteReading { Apart, AsOne, SameDeclared };

// One table row. The name serves only to tell in a failure message which row went wrong.
struct RoutePair {
  const char* name;
  std::string method_a, path_a, method_b, path_b;
  RouteReading reading;
};

// Writes the statement of one API, with its id as label too. Method and path are quoted, so that
// blanks, tabs and empty texts from the tables reach the model unchanged.
std::string route_api(const std::string& id, const std::string& method, const std::string& path) {
  return fmt::format("api {} \"{}\"\n  method \"{}\"\n  path \"{}\"\n", id, id, method, path);
}

// Joins the diagnostics as "severity: first line", one per line, in the order given. A message
// without a newline is kept whole, because find then returns npos and substr takes everything.
std::string route_messages(const Diagnostics& diagnostics) {
  std::string out;
  for (const Diagnostic& d : diagnostics) {
    const std::string message = diagnostic_message(d.kind);
    out += std::string(severity_text(d.severity)) + ": " + message.substr(0, message.find('\n')) + "\n";
  }
  return out;
}

// The operationIds of the document, path by path, operation by operation.
std::vector<std::string> route_operation_ids(const JsonValue& document) {
  // The ids come in the order of the document's paths and methods, not in that of the APIs.
  // "paths" is dereferenced unchecked, so this is only for a document that was built.
  std::vector<std::string> ids;
  for (const auto& [path, item] : document.find("paths")->as_object())
    for (const auto& [method, operation] : item.as_object()) ids.push_back(operation.find("operationId")->as_string());
  return ids;
}

// Rows read as one differ only in what normalising removes: template names, the method's letter
// case, a missing first slash or a stray brace against its escape. '/a/{id}/{id}' and
// '/a/{id}/{id_2}', for example, both have the shape '/a/{}/{}'. Rows kept apart differ in
// something that survives, down to the hex case of '%7B' and '%7b', which are compared as text.
const RoutePair kRoutePairs[] = {
    {"other template names", "GET", "/a/{x}", "GET", "/a/{y}", RouteReading::AsOne},
    {"other names in every template", "PUT", "/a/{x}/b/{y}", "put", "/a/{p}/b/{q}", RouteReading::AsOne},
    {"names equal only once made readable", "GET", "/a/{x y}", "GET", "/a/{x_y}", RouteReading::AsOne},
    {"an empty template", "GET", "/a/{}", "GET", "/a/{param}", RouteReading::AsOne},
    {"a name twice", "GET", "/a/{id}/{id}", "GET", "/a/{id}/{id_2}", RouteReading::AsOne},
    {"a stray brace and its escape", "GET", "/a{b", "GET", "/a%7Bb", RouteReading::AsOne},
    {"a stray closing brace and its escape", "GET", "/a}b", "GET", "/a%7Db", RouteReading::AsOne},
    {"a path without its leading slash", "GET", "a/{x}", "GET", "/a/{y}", RouteReading::AsOne},
    {"the empty path and the root", "DELETE", "", "DELETE", "/", RouteReading::AsOne},
    {"the method in another case", "get", "/a/{x}", "GET", "/a/{y}", RouteReading::AsOne},
    {"the same declared route", "GET", "/a/{x}", "get", "/a/{x}", RouteReading::SameDeclared},
    {"a template and a literal", "GET", "/a/{x}", "GET", "/a/x", RouteReading::Apart},
    {"a template and escaped braces", "GET", "/a/{x}", "GET", "/a/%7Bx%7D", RouteReading::Apart},
    {"two methods", "GET", "/a/{x}", "POST", "/a/{y}", RouteReading::Apart},
    {"a trailing slash", "GET", "/a/{x}", "GET", "/a/{x}/", RouteReading::Apart},
    {"letter case", "GET", "/a", "GET", "/A", RouteReading::Apart},
    {"an escape's hex digits in another case", "GET", "/a%7Bb", "GET", "/a%7bb", RouteReading::Apart},
    {"two templates in one segment", "GET", "/a/{x}{y}", "GET", "/a/{x}", RouteReading::Apart},
    {"another first segment", "GET", "/a/{x}", "GET", "/b/{x}", RouteReading::Apart},
};

// Takes each pair through the model build, a direct call of the route check and the export, so
// that the two judges of a route cannot drift apart unnoticed.
TEST(OpenApiRoutes, PairsReadAsOneAreWarnedAboutAndRefusedByTheExport) {
  for (const RoutePair& pair : kRoutePairs) {
    // A is both stated first and smaller by id, so check and export agree here that B is the later
    // one. The last test separates the two orders.
    const std::string text = route_api("A", pair.method_a, pair.path_a) + route_api("B", pair.method_b, pair.path_b);
    testing::BuiltModel built = testing::build_text(text);
    // The sources must be read without complaint, or the row would test the syntax and not the
    // routes. ASSERT ends the whole test, so the rows after a failing one are not run.
    ASSERT_TRUE(built.sources.diagnostics.empty()) << pair.name << built.diagnostics;

    // Stays empty for pairs kept apart, which makes the comparisons below demand that there be no
    // message at all.
    std::string expected;
    if (pair.reading == RouteReading::AsOne)
      expected = fmt::format("warning: api 'B' has the route {} {}, which OpenAPI readers take as the route {} {} "
                             "of api 'A'\n",
                             pair.method_b, pair.path_b, pair.method_a, pair.path_a);
    if (pair.reading == RouteReading::SameDeclared)
      expected = fmt::format("error: api 'B' reuses route {} {} already used by api 'A'\n", pair.method_b,
                             pair.path_b);
    EXPECT_EQ(route_messages(built.build.diagnostics), expected) << pair.name;
    // The check run on the finished model must repeat exactly what the build reported, which also
    // shows that the build adds nothing else for these sources.
    EXPECT_EQ(route_messages(access::check_api_routes(built.build.model)), expected) << pair.name;

    std::vector<std::string> warnings;
    Result<JsonValue> document = build_openapi_document(built.build.model, warnings);
    if (pair.reading == RouteReading::Apart) {
      ASSERT_TRUE(document.ok()) << pair.name << ": " << document.error().message();
      std::vector<std::string> ids = route_operation_ids(*document);
      // Sorted because the ids arrive in document order, which depends on the paths and methods of
      // the row.
      std::sort(ids.begin(), ids.end());
      EXPECT_EQ(ids, (std::vector<std::string>{"A", "B"})) << pair.name;
      // The rest of the loop body is about refusals only.
      continue;
    }
    ASSERT_FALSE(document.ok()) << pair.name;
    const std::string& error = document.error().message();
    EXPECT_TRUE(error.starts_with("openapi export: OpenAPI holds one operation per method and path")) << error;
    // The expected end starts with the colon that closes the introduction, so exactly one pair may
    // be listed, with both routes as declared and not as normalised.
    EXPECT_TRUE(error.ends_with(fmt::format(":\n  - api 'A' ({} {}) and api 'B' ({} {})", pair.method_a,
                                            pair.path_a, pair.method_b, pair.path_b)))
        << pair.name << ": " << error;
    // The text export must pass the failure on, not return a partial document.
    EXPECT_FALSE(export_openapi(built.build.model).ok()) << pair.name;
  }
}

struct ApiMethod {
  const char* name;
  std::string method;
  const char* operation;  // the path item's key, or nullptr: no OpenAPI operation
};

// Letter case is the only freedom a method has: "pOsT" is found, but "GET " and " get" are not, as
// nothing is trimmed. In the row with a letter beyond ASCII, the escape \x89 ends before T because
// T is no hex digit.
const ApiMethod kApiMethods[] = {
    {"an upper-case operation", "GET", "get"},
    {"a lower-case operation", "patch", "patch"},
    {"an operation in mixed case", "pOsT", "post"},
    {"each operation has its key", "Options", "options"},
    {"the last operation", "TRACE", "trace"},
    {"an unknown word", "FETCH", nullptr},
    {"an HTTP method OpenAPI has no operation for", "CONNECT", nullptr},
    {"a blank after an operation", "GET ", nullptr},
    {"a blank before an operation", " get", nullptr},
    {"a tab after an operation", "PUT\t", nullptr},
    {"two operations", "GET POST", nullptr},
    {"an operation with a letter beyond ASCII", "G\xc3\x89T", nullptr},
    {"the empty method", "", nullptr},
};

// The warning quotes the method as declared, so a blank or a tab in it must show up in the
// message.
std::string method_warning(const std::string& api, const std::string& method) {
  return fmt::format("warning: api '{}' has the method '{}', which is no OpenAPI operation\n", api, method);
}

// The first paragraph of the refusal up to its colon; the tests append the list of APIs they
// expect.
constexpr const char* kMethodsRefused =
    "openapi export: OpenAPI has operations only for the methods get, put, post, delete, options, head, patch and "
    "trace (in any letter case), so these APIs cannot be written; give each one of those methods:";

TEST(OpenApiRoutes, AnApiWhoseMethodIsNoOperationIsWarnedAboutAndRefusedByTheExport) {
  for (const ApiMethod& c : kApiMethods) {
    // A single API with a readable path: nothing can share its route and nothing needs rewriting,
    // so only the method decides the outcome.
    testing::BuiltModel built = testing::build_text(route_api("A", c.method, "/a/{x}"));
    ASSERT_TRUE(built.sources.diagnostics.empty()) << c.name << built.diagnostics;
    const std::string& method = c.method;
    const std::string expected = c.operation ? "" : method_warning("A", method);
    EXPECT_EQ(route_messages(built.build.diagnostics), expected) << c.name;
    EXPECT_EQ(route_messages(access::check_api_routes(built.build.model)), expected) << c.name;

    std::vector<std::string> warnings;
    Result<JsonValue> document = build_openapi_document(built.build.model, warnings);
    // Holds for refused methods too: the export reports those in its error and not as a warning.
    EXPECT_EQ(warnings, std::vector<std::string>{}) << c.name;
    if (c.operation) {
      ASSERT_TRUE(document.ok()) << c.name << ": " << document.error().message();
      const JsonValue* item = document->find("paths")->find("/a/{x}");
      ASSERT_NE(item, nullptr) << c.name;
      // With exactly one member in the path item, begin() below is that operation, and its key
      // must be the lower-case method.
      ASSERT_EQ(item->as_object().size(), 1u) << c.name;
      EXPECT_EQ(item->as_object().begin()->first, c.operation) << c.name;
      continue;
    }
    ASSERT_FALSE(document.ok()) << c.name;
    // Compared in full, so a second paragraph about shared routes would make it fail.
    EXPECT_EQ(document.error().message(), fmt::format("{}\n  - api 'A' (method '{}')", kMethodsRefused, method))
        << c.name;
    EXPECT_FALSE(export_openapi(built.build.model).ok()) << c.name;
  }
}

// Only an API with both a method and a path has an operation to lose: one
// without either keeps out of the document with no word from check or export.
TEST(OpenApiRoutes, AnUnknownMethodWithoutAPathIsNoConcern) {
  // A has a method but no path, and B a path but no method. place_operations skips both before it
  // looks the method up, so FETCH is not refused; C shows that a complete API is still written.
  testing::BuiltModel built = testing::build_text("api A \"A\"\n  method FETCH\napi B \"B\"\n  path \"/b\"\n" +
                                                  route_api("C", "GET", "/c"));
  EXPECT_EQ(route_messages(built.build.diagnostics), "");
  std::vector<std::string> warnings;
  Result<JsonValue> document = build_openapi_document(built.build.model, warnings);
  ASSERT_TRUE(document.ok()) << document.error().message();
  EXPECT_EQ(route_operation_ids(*document), std::vector<std::string>{"C"});
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// Each later API of a route beside the first one, in id order; an API whose
// method is no OpenAPI operation has no route there and so shares none, and
// one refusal names both kinds of API.
TEST(OpenApiRoutes, EveryLaterApiOfARouteIsNamedWithTheFirst) {
  // The APIs are stated as C, A, B, D, which is not their id order. The check takes C as the first
  // holder of the route because it is stated first, while the export goes by id and takes A. E and
  // F would be one route if FETCH were an operation.
  testing::BuiltModel built = testing::build_text(
      route_api("C", "GET", "/a/{z}") + route_api("A", "GET", "/a/{x}") + route_api("B", "GET", "/a/{y}") +
      route_api("D", "GET", "/a/{x}") + route_api("E", "FETCH", "/f/{x}") + route_api("F", "fetch", "/f/{y}") +
      route_api("G", "POST", "/g/{x}") + route_api("H", "POST", "/g/{y}"));
  // D is matched with A, whose declared route is identical, and not with C, so it is an error
  // instead of a warning.
  EXPECT_EQ(route_messages(built.build.diagnostics),
            "warning: api 'A' has the route GET /a/{x}, which OpenAPI readers take as the route GET /a/{z} of api "
            "'C'\n"
            "warning: api 'B' has the route GET /a/{y}, which OpenAPI readers take as the route GET /a/{z} of api "
            "'C'\n"
            "error: api 'D' reuses route GET /a/{x} already used by api 'A'\n" +
                method_warning("E", "FETCH") + method_warning("F", "fetch") +
                "warning: api 'H' has the route POST /g/{y}, which OpenAPI readers take as the route POST /g/{x} of "
                "api 'G'\n");
  std::vector<std::string> warnings;
  Result<JsonValue> document = build_openapi_document(built.build.model, warnings);
  ASSERT_FALSE(document.ok());
  // Unknown methods come first, then the pairs in id order. D is listed like the others, since the
  // export does not set an identical declared route apart from one merely read as the same.
  EXPECT_EQ(document.error().message(),
            std::string(kMethodsRefused) +
                "\n"
                "  - api 'E' (method 'FETCH')\n"
                "  - api 'F' (method 'fetch')\n"
            "openapi export: OpenAPI holds one operation per method and path, and takes paths that differ only in "
            "their template names as one, so these APIs cannot all be written; give each its own method or path:\n"
            "  - api 'A' (GET /a/{x}) and api 'B' (GET /a/{y})\n"
            "  - api 'A' (GET /a/{x}) and api 'C' (GET /a/{z})\n"
            "  - api 'A' (GET /a/{x}) and api 'D' (GET /a/{x})\n"
            "  - api 'G' (POST /g/{x}) and api 'H' (POST /g/{y})");
}

}  // namespace
}  // namespace trovlet
