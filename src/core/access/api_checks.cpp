/*
 * Turns what two separate passes over the API arena find into diagnostics. The usage pass looks at
 * the relations that arrive at an API and those that leave it; the route pass compares an API with
 * the ones before it, through two maps that fill up as the walk goes on. A finding ends the work
 * on that API, so one pass reports an API at most once.
 */
#include "core/access/api_checks.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/access/entity_operation.h"
#include "core/access/openapi_route.h"

namespace trovlet::access {

namespace {

// The positions index `model.predicates`. `matches` is a plain function pointer, so a lambda
// passed here cannot capture. An API without relations gives false.
bool any_relation(const Model& model, std::span<const uint32_t> positions, bool (*matches)(const Predicate&)) {
  return std::any_of(positions.begin(), positions.end(),
                     [&](uint32_t position) { return matches(model.predicates[position]); });
}

// The method with ASCII a-z upper-cased, every other byte kept (nothing is
// trimmed), and the path exactly as declared.
using RouteKey = std::pair<std::string, std::string_view>;

// Copies the method but only views the path, so a key must not outlive the path's text. "get" and
// "/orders" give {"GET", "/orders"}.
RouteKey route_key(std::string_view method, std::string_view path) {
  std::string upper(method);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return {std::move(upper), path};
}

}  // namespace

Diagnostics check_api_usage(const Model& model) {
  Diagnostics out;
  for (const auto& [api, record] : model.apis) {
    const bool invoked = any_relation(model, relations_to(model, api),
                                      [](const Predicate& p) { return p.kind == EdgeKind::Invokes; });
    if (!invoked) {
      push_element_diagnostic(model.span_table, out, "api", record.id, diag::api_never_invoked(record.id),
                              Severity::Warning);
      continue;
    }
    const bool operates = any_relation(model, relations_from(model, api),
                                       [](const Predicate& p) { return is_entity_operation(p.kind); });
    if (!operates)
      push_element_diagnostic(model.span_table, out, "api", record.id, diag::api_operates_nothing(record.id),
                              Severity::Warning);
  }
  return out;
}

Diagnostics check_api_routes(const Model& model) {
  Diagnostics out;
  std::map<RouteKey, std::string_view> first_api;
  std::map<std::string, const ApiRecord*, std::less<>> first_reader_route;
  for (const auto& [api, record] : model.apis) {
    if (!record.method || !record.path) continue;
    // try_emplace leaves a held entry alone, so with PUT /x on A, B and C both B and C are told of
    // A, not C of B.
    auto [it, fresh] = first_api.try_emplace(route_key(*record.method, *record.path), record.id);
    if (!fresh) {
      push_element_diagnostic(model.span_table, out, "api", record.id,
                              diag::api_route_reused(record.id, *record.method, *record.path, it->second),
                              Severity::Error);
      // A reused route stays out of the second map, which would otherwise add a warning to the
      // error.
      continue;
    }
    std::optional<OpenApiRoute> route = openapi_route(*record.method, *record.path);
    if (!route) {
      push_element_diagnostic(model.span_table, out, "api", record.id,
                              diag::api_method_not_openapi(record.id, *record.method), Severity::Warning);
      continue;
    }
    auto [first, own] = first_reader_route.try_emplace(std::move(route->key), &record);
    if (own) continue;
    // Its method and path can be dereferenced unchecked: a record enters this map only after the
    // test at the top of the loop.
    const ApiRecord& held = *first->second;
    push_element_diagnostic(model.span_table, out, "api", record.id,
                            diag::api_route_read_as_one(record.id, *record.method, *record.path, held.id,
                                                        *held.method, *held.path),
                            Severity::Warning);
  }
  return out;
}

}  // namespace trovlet::access
