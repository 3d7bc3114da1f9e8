/*
 * Checks path rewriting and route keys against tables of literal inputs and results. The path
 * table compares the written text, parameters and shape, and counts the reported changes; the
 * route table compares the key alone, with an empty optional for a method that has no operation.
 */
#include "core/access/openapi_route.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace trovlet {
namespace {

TEST(OpenApiPath, WritesEveryBraceAsATemplateOfAReadableNameOrAsItsEscape) {
  struct Case {
    std::string declared;
    std::string text;
    std::vector<std::string> parameters;
    std::string shape;
    // Counts the clauses and leaves their wording unchecked; the clauses themselves are printed
    // when the count differs.
    size_t changes;
  };
  // One template can cost two changes: in "/a/{a b}/{a_b}" the first name is unreadable, and its
  // readable form a_b is already held, so it ends as a_b_2. A lone "{" also counts two, for the
  // stray brace and the missing leading slash. {Id} and {id} count none, as names differing in
  // case are distinct.
  const Case cases[] = {
      {"/orders/{id}/lines/{line.no}", "/orders/{id}/lines/{line.no}", {"id", "line.no"}, "/orders/{}/lines/{}", 0},
      {"/orders/{order id}", "/orders/{order_id}", {"order_id"}, "/orders/{}", 1},
      {"/orders/{}", "/orders/{param}", {"param"}, "/orders/{}", 1},
      {"/orders/{1+1}", "/orders/{1_1}", {"1_1"}, "/orders/{}", 1},
      {"/orders/{a\u2028b}", "/orders/{a_b}", {"a_b"}, "/orders/{}", 1},
      {"/a/{id}/b/{id}", "/a/{id}/b/{id_2}", {"id", "id_2"}, "/a/{}/b/{}", 1},
      // A renamed template never takes a name the path holds.
      {"/a/{id}/{id}/{id_2}", "/a/{id}/{id_3}/{id_2}", {"id", "id_3", "id_2"}, "/a/{}/{}/{}", 1},
      {"/a/{a b}/{a_b}", "/a/{a_b_2}/{a_b}", {"a_b_2", "a_b"}, "/a/{}/{}", 2},
      {"/a/{Id}/{id}", "/a/{Id}/{id}", {"Id", "id"}, "/a/{}/{}", 0},
      {"/a{b", "/a%7Bb", {}, "/a%7Bb", 1},
      {"/a}b", "/a%7Db", {}, "/a%7Db", 1},
      {"/a{b/{c}", "/a%7Bb/{c}", {"c"}, "/a%7Bb/{}", 1},
      {"/a/{{x}}", "/a/%7B{x}%7D", {"x"}, "/a/%7B{}%7D", 2},
      {"/a/{x}{y}", "/a/{x}{y}", {"x", "y"}, "/a/{}{}", 0},
      {"items/{id}", "/items/{id}", {"id"}, "/items/{}", 1},
      {"", "/", {}, "/", 1},
      {"{", "/%7B", {}, "/%7B", 2},
  };
  for (const Case& c : cases) {
    const OpenApiPath path = openapi_path(c.declared);
    EXPECT_EQ(path.text, c.text) << c.declared;
    EXPECT_EQ(path.parameters, c.parameters) << c.declared;
    EXPECT_EQ(path.shape, c.shape) << c.declared;
    EXPECT_EQ(path.changes.size(), c.changes) << c.declared << ": " << ::testing::PrintToString(path.changes);
  }
}

TEST(OpenApiRoute, KeysTheOperationAndThePathsShape) {
  struct Case {
    std::string method;
    std::string path;
    std::optional<std::string> key;
  };
  // The second case combines the rewrites: the method is lowered, the slash added, and both
  // templates reduce to "{}", whatever names they were given.
  const Case cases[] = {
      {"GET", "/orders/{id}", "get /orders/{}"},
      {"gEt", "orders/{order id}/{}", "get /orders/{}/{}"},
      {"DELETE", "/a{b", "delete /a%7Bb"},
      {"patch", "/a/", "patch /a/"},
      // Methods a path item has no place for.
      {"FETCH", "/a", std::nullopt},
      {"GET ", "/a", std::nullopt},
      {"", "/a", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<OpenApiRoute> route = openapi_route(c.method, c.path);
    // Mapping the route to an optional key lets one comparison cover both a wrong key and a route
    // that should not exist.
    EXPECT_EQ(route ? std::optional<std::string>(route->key) : std::nullopt, c.key) << c.method << " " << c.path;
  }
}

}  // namespace
}  // namespace trovlet
