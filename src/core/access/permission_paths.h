#pragma once
// Permission paths: who performs a use case (directly, else through the
// BUCs that contain it), who invokes an API, which permissions use cases
// and APIs require, and the permission-callables table. The access tables
// and the permission checks rest on these.
//
// usecase_bucs and api_invokers here answer ordered by id without repeats;
// their namesakes in core/query/model_queries.h give one key per predicate.

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/model/model.h"

namespace trovlet::access {

// Direct performers ordered by id, each once; only when there is none, the
// performers of every BUC that contains the use case. May be empty.
std::vector<ActorKey> usecase_actors(const Model& model, UseCaseKey usecase);
// BUCs that contain the use case, ordered by id, each once.
std::vector<BucKey> usecase_bucs(const Model& model, UseCaseKey usecase);
// Use cases that invoke the API, ordered by id, each once.
std::vector<UseCaseKey> api_invokers(const Model& model, ApiKey api);

// The permissions each use case (API) requires, each once, in the order of
// its first requires_permission statement. Only looked up: a caller that
// walks one orders the keys itself.
using UseCasePermissions = std::unordered_map<UseCaseKey, std::vector<PermissionKey>>;
using ApiPermissions = std::unordered_map<ApiKey, std::vector<PermissionKey>>;
UseCasePermissions usecase_required_permissions(const std::vector<Predicate>& predicates);
ApiPermissions api_required_permissions(const std::vector<Predicate>& predicates);

// One row of the permission-callables table.
struct PermissionCallables {
  PermissionKey permission;
  // Requirers of the permission, ordered by id.
  std::vector<UseCaseKey> usecases;
  std::vector<ApiKey> apis;
  // (use case, API) for every invoker of every API in `apis`, ordered by
  // use-case id, then API id, each pair once.
  std::vector<std::pair<UseCaseKey, ApiKey>> paths;
};

// Permission to the use cases (APIs) that require it, each once, in
// statement order.
struct PermissionRequirers {
  std::unordered_map<PermissionKey, std::vector<UseCaseKey>> usecases;
  std::unordered_map<PermissionKey, std::vector<ApiKey>> apis;
};

PermissionRequirers permission_requirers(const std::vector<Predicate>& predicates);

// One row per permission element, ordered by permission id; a permission
// that nothing requires has a row with empty lists.
std::vector<PermissionCallables> permission_callables(const Model& model);
PermissionCallables permission_callables_row(PermissionKey permission, const Model& model,
                                             const PermissionRequirers& requirers);

// Why a permission is needed: the use case requires it itself, or through
// `api`, which it invokes.
struct RequirementPath {
  UseCaseKey usecase;
  std::optional<ApiKey> api;

  friend bool operator==(const RequirementPath&, const RequirementPath&) = default;
};

// "usecase '{}'", or "api '{}' via usecase '{}'".
std::string requirement_path_label(const Model& model, const RequirementPath& path);

}  // namespace trovlet::access
