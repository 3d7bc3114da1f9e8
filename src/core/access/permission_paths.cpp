/*
 * Answers who is affected by a required permission: which actors perform a use case, which use
 * cases invoke an API, and which use cases and APIs require a permission. The requires_permission
 * predicates are indexed in both directions, by requirer and by permission. Performers, BUCs and
 * invokers come from the general model queries and are put in id order without repeats. The
 * callables rows combine the index by permission with the invokers of each API.
 */
#include "core/access/permission_paths.h"

#include <fmt/format.h>

#include "core/query/keep_first.h"
#include "core/query/model_queries.h"
#include "core/query/order_by_id.h"

namespace trovlet::access {

namespace {

// The subjects of kind S of requires_permission predicates, by permission.
template <NodeKind S>
void gather_requirers(const std::vector<Predicate>& predicates,
                      std::unordered_map<PermissionKey, std::vector<ElementKey<S>>>& out) {
  // Both kinds are tested before the keys are read, as the typed key must match the node it is
  // taken from.
  for (const Predicate& p : predicates)
    if (p.kind == EdgeKind::RequiresPermission && p.subject.kind == S && p.object.kind == NodeKind::Permission)
      out[p.object.key<NodeKind::Permission>()].push_back(p.subject.key<S>());
  // Removes repeated statements while leaving each list in the order of first mention.
  keep_first_occurrences_in_lists(out);
}

// The permissions required by subjects of kind S.
template <NodeKind S>
std::unordered_map<ElementKey<S>, std::vector<PermissionKey>> required_permissions(
    const std::vector<Predicate>& predicates) {
  std::unordered_map<ElementKey<S>, std::vector<PermissionKey>> out;
  for (const Predicate& p : predicates)
    if (p.kind == EdgeKind::RequiresPermission && p.subject.kind == S && p.object.kind == NodeKind::Permission)
      out[p.subject.key<S>()].push_back(p.object.key<NodeKind::Permission>());
  keep_first_occurrences_in_lists(out);
  return out;
}

template <class Map>
typename Map::mapped_type copy_or_empty(const Map& map, const typename Map::key_type& key) {
  // Looks up without inserting, so a permission nobody requires yields an empty list and the
  // shared map stays unchanged.
  auto it = map.find(key);
  return it == map.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace

// BUC performers are only a fallback. If boss performs B and B contains a, the actor of a is boss;
// once clerk performs a directly, the result is clerk alone.
std::vector<ActorKey> usecase_actors(const Model& model, UseCaseKey usecase) {
  std::vector<ActorKey> actors = trovlet::usecase_performers(model, usecase);
  if (actors.empty()) actors = trovlet::buc_performers(model, access::usecase_bucs(model, usecase));
  order_by_id_unique(model, actors);
  return actors;
}

std::vector<BucKey> usecase_bucs(const Model& model, UseCaseKey usecase) {
  // The trovlet:: qualifier selects the general query, which shares its name with this function.
  std::vector<BucKey> bucs = trovlet::usecase_bucs(model, usecase);
  order_by_id_unique(model, bucs);
  return bucs;
}

std::vector<UseCaseKey> api_invokers(const Model& model, ApiKey api) {
  std::vector<UseCaseKey> usecases = trovlet::api_invokers(model, api);
  order_by_id_unique(model, usecases);
  return usecases;
}

UseCasePermissions usecase_required_permissions(const std::vector<Predicate>& predicates) {
  return required_permissions<NodeKind::UseCase>(predicates);
}

ApiPermissions api_required_permissions(const std::vector<Predicate>& predicates) {
  return required_permissions<NodeKind::Api>(predicates);
}

PermissionRequirers permission_requirers(const std::vector<Predicate>& predicates) {
  PermissionRequirers out;
  gather_requirers<NodeKind::UseCase>(predicates, out.usecases);
  gather_requirers<NodeKind::Api>(predicates, out.apis);
  return out;
}

std::vector<PermissionCallables> permission_callables(const Model& model) {
  // Gathered once and shared by the rows, so the predicates are not scanned again for each
  // permission.
  const PermissionRequirers requirers = permission_requirers(model.predicates);
  std::vector<PermissionCallables> rows;
  for (PermissionKey permission : keys_by_id<NodeKind::Permission>(model))
    rows.push_back(permission_callables_row(permission, model, requirers));
  return rows;
}

PermissionCallables permission_callables_row(PermissionKey permission, const Model& model,
                                             const PermissionRequirers& requirers) {
  PermissionCallables row{permission, copy_or_empty(requirers.usecases, permission),
                          copy_or_empty(requirers.apis, permission), {}};
  // Plain ordering is enough for these two lists, since repeats were dropped when the requirers
  // were gathered.
  order_by_id(model, row.usecases);
  order_by_id(model, row.apis);
  for (ApiKey api : row.apis)
    for (UseCaseKey usecase : access::api_invokers(model, api)) row.paths.emplace_back(usecase, api);
  using Path = std::pair<UseCaseKey, ApiKey>;
  // Sorted by use case id first, although the loop above collects API by API: with b invoking x
  // and a invoking y, the pair (a, y) comes before (b, x).
  order_by_ids_unique(row.paths, [&](const Path& p) {
    return std::tuple(id_or_empty(model, p.first), id_or_empty(model, p.second));
  });
  return row;
}

std::string requirement_path_label(const Model& model, const RequirementPath& path) {
  // An absent api marks a permission the use case requires itself; otherwise the label names the
  // API first and the use case as the way to it.
  if (!path.api) return fmt::format("usecase '{}'", element_id(model, path.usecase));
  return fmt::format("api '{}' via usecase '{}'", element_id(model, *path.api), element_id(model, path.usecase));
}

}  // namespace trovlet::access
