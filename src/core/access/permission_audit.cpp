/*
 * Joins the permissions actors hold with those their use cases and invoked APIs require, and turns
 * the result into audit rows and warnings. Held permissions are gathered straight from the
 * predicates; requirements are expanded along use case, API and actor into one list of paths per
 * actor and permission. The audit takes the union of both sets of pairs and builds a row for each.
 * The checks report requirements that reach no actor on their own, since these produce no pair,
 * then read the remaining warnings off the rows.
 */
#include "core/access/permission_audit.h"

#include "core/query/order_by_id.h"

namespace trovlet::access {

namespace {

// Keeps a set per actor, so a repeated has_permission statement counts once. Actors holding
// nothing have no entry, which lookups must allow for.
HeldPermissions held_permissions(const Model& model) {
  HeldPermissions held;
  for (const Predicate& p : model.predicates)
    if (p.kind == EdgeKind::HasPermission && p.subject.kind == NodeKind::Actor &&
        p.object.kind == NodeKind::Permission)
      held[p.subject.key<NodeKind::Actor>()].insert(p.object.key<NodeKind::Permission>());
  return held;
}

// The keys of a map of requirers, ordered by id; equal ids by arena order,
// so that no hash order shows.
template <NodeKind K, class Map>
std::vector<ElementKey<K>> keys_by_id_of(const Model& model, const Map& map) {
  std::vector<ElementKey<K>> keys;
  keys.reserve(map.size());
  for (const auto& entry : map) keys.push_back(entry.first);
  // Sorting by key first gives a fixed starting order, which then decides between elements of
  // equal id.
  std::sort(keys.begin(), keys.end());
  order_by_id(model, keys);
  return keys;
}

// Expands each requirement to the actors it falls on. If clerk performs a, a requires p and a
// invokes an API that also requires p, the pair (clerk, p) gets two paths: a directly, and a
// through the API. A use case without actors adds nothing here.
PermissionRequirements permission_requirements(const Model& model, const UseCasePermissions& usecases,
                                               const ApiPermissions& apis) {
  // Repeats are dropped when each row's list is sorted.
  PermissionRequirements out;
  for (UseCaseKey usecase : keys_by_id_of<NodeKind::UseCase>(model, usecases))
    for (ActorKey actor : usecase_actors(model, usecase))
      for (PermissionKey permission : usecases.at(usecase))
        out[ActorPermission{actor, permission}].push_back(RequirementPath{usecase, std::nullopt});
  for (ApiKey api : keys_by_id_of<NodeKind::Api>(model, apis))
    for (UseCaseKey usecase : access::api_invokers(model, api))
      for (ActorKey actor : usecase_actors(model, usecase))
        for (PermissionKey permission : apis.at(api))
          out[ActorPermission{actor, permission}].push_back(RequirementPath{usecase, api});
  return out;
}

std::string required_by_text(const Model& model, const std::vector<RequirementPath>& paths) {
  std::string out;
  for (const RequirementPath& path : paths) out += (out.empty() ? "" : ", ") + requirement_path_label(model, path);
  return out;
}

}  // namespace

std::string_view audit_status_text(AuditStatus status) {
  switch (status) {
    case AuditStatus::Ok: return "ok";
    case AuditStatus::Missing: return "missing";
    case AuditStatus::Excess: return "excess";
  }
  return "";
}

// Expects a pair found in at least one of the two maps. The path list is copied, so ordering it
// leaves the shared requirements as they were.
ActorPermissionAuditRow audit_row(const ActorPermission& pair, const HeldPermissions& held,
                                  const PermissionRequirements& requirements, const Model& model) {
  ActorPermissionAuditRow row;
  row.actor = pair.actor;
  row.permission = pair.permission;
  auto actor_held = held.find(pair.actor);
  row.assigned = actor_held != held.end() && actor_held->second.count(pair.permission);
  if (auto it = requirements.find(pair); it != requirements.end()) row.required_by = it->second;
  // The middle member puts the direct path first, as false sorts before true; it also keeps a
  // direct path apart from one through an API whose id is empty.
  order_by_ids_unique(row.required_by, [&](const RequirementPath& p) {
    return std::tuple(id_or_empty(model, p.usecase), p.api.has_value(), id_or_empty(model, p.api));
  });
  row.required = !row.required_by.empty();
  // Missing is what remains once assigned is false, which for a pair from the maps means required
  // but not held.
  row.status = row.assigned && row.required ? AuditStatus::Ok : row.assigned ? AuditStatus::Excess : AuditStatus::Missing;
  return row;
}

std::vector<ActorPermissionAuditRow> actor_permission_audit(const Model& model) {
  const HeldPermissions held = held_permissions(model);
  const PermissionRequirements requirements = permission_requirements(
      model, usecase_required_permissions(model.predicates), api_required_permissions(model.predicates));
  std::vector<ActorPermission> pairs;
  // A pair both held and required is pushed by each loop; the ordering step below reduces it to
  // one row.
  for (const auto& [actor, permissions] : held)
    for (PermissionKey permission : permissions) pairs.push_back(ActorPermission{actor, permission});
  for (const auto& entry : requirements) pairs.push_back(entry.first);
  // Equal ids fall back to arena order: the maps have no order of their own.
  order_by_ids_unique(pairs, [&](const ActorPermission& p) {
    // The keys at the end of the tuple keep two elements with equal ids as separate pairs, where
    // ids alone would merge them.
    return std::tuple(id_or_empty(model, p.actor), id_or_empty(model, p.permission), p.actor, p.permission);
  });
  std::vector<ActorPermissionAuditRow> rows;
  rows.reserve(pairs.size());
  for (const ActorPermission& pair : pairs) rows.push_back(audit_row(pair, held, requirements, model));
  return rows;
}

Diagnostics check_permissions(const Model& model) {
  Diagnostics out;
  const UseCasePermissions usecases = usecase_required_permissions(model.predicates);
  for (UseCaseKey usecase : keys_by_id_of<NodeKind::UseCase>(model, usecases)) {
    // Actors reached through a containing BUC count too, so this skips use cases performed only
    // that way.
    if (!usecase_actors(model, usecase).empty()) continue;
    const std::string_view id = id_or_empty(model, usecase);
    // Permissions follow statement order here, unlike the use cases around them, which go by id.
    for (PermissionKey permission : usecases.at(usecase))
      push_element_diagnostic(model.span_table, out, "usecase", id,
                              diag::permission_without_actor(id, id_or_empty(model, permission)), Severity::Warning);
  }
  const ApiPermissions apis = api_required_permissions(model.predicates);
  for (ApiKey api : keys_by_id_of<NodeKind::Api>(model, apis)) {
    const std::string_view id = id_or_empty(model, api);
    // One warning per invoker without actors and permission: an API with two such invokers and two
    // permissions gives four. Another invoker that has actors does not silence them.
    for (UseCaseKey usecase : access::api_invokers(model, api)) {
      if (!usecase_actors(model, usecase).empty()) continue;
      for (PermissionKey permission : apis.at(api))
        push_element_diagnostic(
            model.span_table, out, "api", id,
            diag::api_permission_without_actor_path(id, id_or_empty(model, permission), id_or_empty(model, usecase)),
            Severity::Warning);
    }
  }
  // Rows with status Ok produce nothing. A missing permission yields one warning listing its
  // paths, however many require it.
  for (const ActorPermissionAuditRow& row : actor_permission_audit(model)) {
    const std::string_view actor = id_or_empty(model, row.actor);
    const std::string_view permission = id_or_empty(model, row.permission);
    if (row.status == AuditStatus::Missing)
      push_element_diagnostic(model.span_table, out, "actor", actor,
                              diag::actor_missing_permission(actor, permission, required_by_text(model, row.required_by)),
                              Severity::Warning);
    else if (row.status == AuditStatus::Excess)
      push_element_diagnostic(model.span_table, out, "actor", actor, diag::actor_unused_permission(actor, permission),
                              Severity::Warning);
  }
  return out;
}

}  // namespace trovlet::access
