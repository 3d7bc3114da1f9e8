/*
 * Derives which APIs and entities lie inside each system and warns where ownership, API placement,
 * relations and coordinations do not fit together. system_boundaries collects contained APIs and
 * owned entities, then adds the entities those APIs operate. check_ownership turns this result
 * into lookup maps, which must be complete before its rules run, and gathers the warnings in a
 * fixed rule order. Coordinations come last, with invokes_operating_api looking for a matching API
 * on each side.
 */
#include "core/access/system_boundaries.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/access/entity_operation.h"
#include "core/query/model_queries.h"
#include "core/query/order_by_id.h"

namespace trovlet::access {

namespace {

using SystemList = std::vector<SystemKey>;

bool holds(const SystemList& list, SystemKey system) {
  return std::find(list.begin(), list.end(), system) != list.end();
}

// The entities the API operates, in predicate order.
template <class OnEntity>
void for_each_operated_entity(const Model& model, ApiKey api, OnEntity on_entity) {
  // relations_from gives positions in model.predicates, not the predicates themselves. An entity
  // named by several operating statements is passed on once for each, so a caller that needs it
  // once has to remove the repeats.
  for (uint32_t position : relations_from(model, api)) {
    const Predicate& p = model.predicates[position];
    if (is_entity_operation(p.kind) && p.object.kind == NodeKind::Entity) on_entity(p.object.key<NodeKind::Entity>());
  }
}

const SystemList& lookup(const std::unordered_map<EntityKey, SystemList>& map, EntityKey key) {
  // Static, because the empty list is returned by reference and has to outlive the call.
  static const SystemList kNone;
  auto it = map.find(key);
  return it == map.end() ? kNone : it->second;
}

// The derived maps of one check_ownership call. Only looked up: the rules
// walk elements in id order or predicates in list order.
struct OwnershipMaps {
  // Systems that contain the API, each once, in system id order, as system_boundaries delivers
  // them.
  std::unordered_map<ApiKey, SystemList> api_systems;
  std::unordered_map<EntityKey, SystemList> boundary_systems;
  // Systems with an API that operates the entity. Ownership alone does not count here, unlike in
  // boundary_systems.
  std::unordered_map<EntityKey, SystemList> operating_systems;
  std::unordered_map<EntityKey, SystemList> owners;
};

OwnershipMaps ownership_maps(const Model& model) {
  OwnershipMaps maps;
  for (const SystemBoundary& boundary : system_boundaries(model)) {
    for (ApiKey api : boundary.apis) maps.api_systems[api].push_back(boundary.system);
    for (EntityKey entity : boundary.entities) maps.boundary_systems[entity].push_back(boundary.system);
  }
  // Has to run after the loop above, as it reads api_systems to get from an operating API to its
  // systems.
  for (const Predicate& p : model.predicates) {
    if (is_entity_operation(p.kind) && p.subject.kind == NodeKind::Api && p.object.kind == NodeKind::Entity) {
      auto systems = maps.api_systems.find(p.subject.key<NodeKind::Api>());
      // An API outside every system adds nothing: the entity is operated, but by no system.
      if (systems == maps.api_systems.end()) continue;
      SystemList& operating = maps.operating_systems[p.object.key<NodeKind::Entity>()];
      // Keeps each system once, so that a size of two means two different systems. With P in S1,
      // updates(P, E) and reads(P, E) together still leave [S1].
      for (SystemKey system : systems->second)
        if (!holds(operating, system)) operating.push_back(system);
    } else if (p.kind == EdgeKind::Owns && p.subject.kind == NodeKind::System && p.object.kind == NodeKind::Entity) {
      SystemList& owners = maps.owners[p.object.key<NodeKind::Entity>()];
      const SystemKey system = p.subject.key<NodeKind::System>();
      if (!holds(owners, system)) owners.push_back(system);
    }
  }
  return maps;
}

bool is_relate(EdgeKind kind) {
  return kind == EdgeKind::RelateOneToOne || kind == EdgeKind::RelateOneToMany ||
         kind == EdgeKind::RelateManyToOne || kind == EdgeKind::RelateManyToMany;
}

// The entity pairs that some coordinates statement names, either way round.
struct EntityPairHash {
  // The factor 31 makes the hash depend on order, in line with pair equality, for which (E, F) and
  // (F, E) are different keys.
  size_t operator()(const std::pair<EntityKey, EntityKey>& p) const {
    return std::hash<EntityKey>{}(p.first) * 31 + std::hash<EntityKey>{}(p.second);
  }
};
using EntityPairs = std::unordered_set<std::pair<EntityKey, EntityKey>, EntityPairHash>;

EntityPairs coordinated_pairs(const Model& model) {
  EntityPairs pairs;
  for (const Coordination& c : model.coordinations) {
    // Both orders go in, so that one coordinates statement covers relate(E, F) and relate(F, E)
    // alike.
    pairs.emplace(c.first, c.second);
    pairs.emplace(c.second, c.first);
  }
  return pairs;
}

// The single boundary system of an entity; none with none or several.
std::optional<SystemKey> single_system(const OwnershipMaps& maps, EntityKey entity) {
  const SystemList& systems = lookup(maps.boundary_systems, entity);
  // An entity in two systems is on no single side of a boundary, so the rule on crossing relations
  // passes over it, and a coordinates statement that names it is reported as not being about a
  // boundary pair.
  if (systems.size() != 1) return std::nullopt;
  return systems.front();
}

void push(const Model& model, Diagnostics& out, std::string_view kind_word, std::string_view id, DiagnosticKind kind) {
  push_element_diagnostic(model.span_table, out, kind_word, id, std::move(kind), Severity::Warning);
}

}  // namespace

std::vector<SystemBoundary> system_boundaries(const Model& model) {
  std::vector<SystemBoundary> records;
  std::unordered_map<SystemKey, size_t> record_of;
  std::vector<std::vector<EntityKey>> owned;
  // Gives the index of the system's record and creates the record on first use. An index stays
  // valid when `records` grows, where a reference might not. `owned` grows in step, so owned[i]
  // belongs to records[i].
  auto record_for = [&](NodeId system) -> size_t {
    auto [it, fresh] = record_of.try_emplace(system.key<NodeKind::System>(), records.size());
    if (fresh) {
      records.push_back(SystemBoundary{{}, {}, system.key<NodeKind::System>()});
      owned.emplace_back();
    }
    return it->second;
  };
  for (const Predicate& p : model.predicates) {
    if (p.subject.kind != NodeKind::System) continue;
    if (p.kind == EdgeKind::Contains && p.object.kind == NodeKind::Api)
      records[record_for(p.subject)].apis.push_back(p.object.key<NodeKind::Api>());
    else if (p.kind == EdgeKind::Owns && p.object.kind == NodeKind::Entity)
      owned[record_for(p.subject)].push_back(p.object.key<NodeKind::Entity>());
  }
  for (size_t i = 0; i < records.size(); ++i) {
    SystemBoundary& record = records[i];
    // Repeats go before the walk below, so that it visits an API once even when its contains
    // statement is repeated.
    order_by_id_unique(model, record.apis);
    record.entities = std::move(owned[i]);
    for (ApiKey api : record.apis)
      for_each_operated_entity(model, api, [&](EntityKey entity) { record.entities.push_back(entity); });
    // Comes after both sources are joined, since an entity that is owned and operated, or operated
    // by two APIs, is in the list more than once by now.
    order_by_id_unique(model, record.entities);
  }
  // Until here the records stand in the order of their first statement. The sort moves them, so
  // the indexes in record_of must not be used after it.
  stable_sort_by_ids(records, [&](const SystemBoundary& b) { return id_or_empty(model, b.system); });
  return records;
}

std::string join_element_names(const Model& model, const std::vector<SystemKey>& systems) {
  std::vector<std::string> names = trovlet::system_names(model, systems);
  // unique() drops only equal neighbours, so the sort has to come first: [Beta, alpha, Beta]
  // becomes [Beta, Beta, alpha] and then "Beta, alpha".
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

bool invokes_operating_api(const Model& model, UseCaseKey usecase, EntityKey entity, SystemKey system) {
  // Containment and operation must hold for the same API. One API inside the system and another
  // one that operates the entity do not add up to a match.
  for (ApiKey api : trovlet::usecase_apis_invoked(model, usecase)) {
    const std::span<const uint32_t> to = relations_to(model, api);
    const bool contained = std::any_of(to.begin(), to.end(), [&](uint32_t position) {
      const Predicate& p = model.predicates[position];
      return p.kind == EdgeKind::Contains && p.subject == NodeId(system);
    });
    if (!contained) continue;
    bool operates = false;
    // The callback cannot end the walk, so the flag has to stay true once an operated entity has
    // matched.
    for_each_operated_entity(model, api, [&](EntityKey operated) { operates = operates || operated == entity; });
    if (operates) return true;
  }
  return false;
}

Diagnostics check_ownership(const Model& model) {
  // The rules below only read these maps. Rules about elements walk the keys by id; rules about
  // statements walk the model's lists, so a repeated statement warns again.
  const OwnershipMaps maps = ownership_maps(model);
  Diagnostics out;
  const std::vector<ApiKey> apis = keys_by_id<NodeKind::Api>(model);
  const std::vector<EntityKey> entities = keys_by_id<NodeKind::Entity>(model);
  for (ApiKey api : apis) {
    auto it = maps.api_systems.find(api);
    if (it != maps.api_systems.end() && it->second.size() >= 2)
      push(model, out, "api", id_or_empty(model, api),
           diag::api_in_several_systems(id_or_empty(model, api), join_element_names(model, it->second)));
  }
  for (EntityKey entity : entities) {
    const SystemList& operating = lookup(maps.operating_systems, entity);
    if (operating.size() >= 2)
      push(model, out, "entity", id_or_empty(model, entity),
           diag::entity_operated_across_systems(id_or_empty(model, entity), join_element_names(model, operating)));
  }
  // Both ownership checks share one loop, which keeps the warnings of one entity together before
  // those of the next.
  for (EntityKey entity : entities) {
    const std::string_view id = id_or_empty(model, entity);
    const SystemList& owners = lookup(maps.owners, entity);
    if (owners.size() >= 2)
      push(model, out, "entity", id, diag::entity_owned_by_several_systems(id, join_element_names(model, owners)));
    const SystemList& operating = lookup(maps.operating_systems, entity);
    // With owners [S2, S1] and only S1 operating the entity, S2 alone is reported.
    for (SystemKey owner : owners)
      if (!holds(operating, owner))
        push(model, out, "entity", id, diag::owned_entity_not_operated(id_or_empty(model, owner), id));
  }
  for (const Predicate& p : model.predicates) {
    if (!is_entity_operation(p.kind) || p.subject.kind != NodeKind::Api || p.object.kind != NodeKind::Entity) continue;
    const ApiKey api = p.subject.key<NodeKind::Api>();
    const EntityKey entity = p.object.key<NodeKind::Entity>();
    const SystemList& owners = lookup(maps.owners, entity);
    auto systems = maps.api_systems.find(api);
    // Without an owner no operation is foreign, and an API outside every system has no side to
    // compare. An API in S1 and S2 that operates an entity of S1 goes on and warns for S2 alone.
    if (owners.empty() || systems == maps.api_systems.end()) continue;
    for (SystemKey system : systems->second)
      if (!holds(owners, system))
        push(model, out, "api", id_or_empty(model, api),
             diag::api_operates_foreign_entity(id_or_empty(model, api), id_or_empty(model, system),
                                               id_or_empty(model, entity), join_element_names(model, owners)));
  }
  const EntityPairs coordinated = coordinated_pairs(model);
  for (const Predicate& p : model.predicates) {
    if (!is_relate(p.kind) || p.subject.kind != NodeKind::Entity || p.object.kind != NodeKind::Entity) continue;
    const EntityKey first = p.subject.key<NodeKind::Entity>();
    const EntityKey second = p.object.key<NodeKind::Entity>();
    const std::optional<SystemKey> first_system = single_system(maps, first);
    const std::optional<SystemKey> second_system = single_system(maps, second);
    // The tests for a missing system come first, because the comparison after them dereferences
    // both optionals.
    if (!first_system || !second_system || *first_system == *second_system || coordinated.count({first, second}))
      continue;
    push(model, out, "entity", id_or_empty(model, first),
         diag::uncoordinated_boundary_relation(id_or_empty(model, first), id_or_empty(model, *first_system),
                                               id_or_empty(model, second), id_or_empty(model, *second_system)));
  }
  for (const Coordination& c : model.coordinations) {
    const std::string_view usecase = id_or_empty(model, c.usecase);
    const std::optional<SystemKey> first_system = single_system(maps, c.first);
    const std::optional<SystemKey> second_system = single_system(maps, c.second);
    if (!first_system || !second_system || *first_system == *second_system) {
      push(model, out, "usecase", usecase,
           diag::coordinates_non_boundary_pair(usecase, id_or_empty(model, c.first), id_or_empty(model, c.second)));
      // The loop below dereferences both systems, so a statement that fails the test above ends
      // here with this one warning.
      continue;
    }
    // Each side is checked on its own, so one statement can give two warnings, one or none.
    for (const auto& [entity, system] : {std::pair(c.first, *first_system), std::pair(c.second, *second_system)})
      if (!invokes_operating_api(model, c.usecase, entity, system))
        push(model, out, "usecase", usecase,
             diag::coordinates_without_api(usecase, id_or_empty(model, entity), id_or_empty(model, system)));
  }
  return out;
}

}  // namespace trovlet::access
