/*
 * Builds one area per system boundary, then attaches the entity operations as edges in a single
 * pass over the predicates. The first loop creates the nodes and records where each API and entity
 * was put; the second looks both ends up in those records, so it must run after all areas exist.
 * Edges hold positions, not aliases, so the node lists must keep their order afterwards.
 */
#include "emit/diagram/technical_area_view.h"

#include <unordered_map>

#include "core/access/entity_operation.h"
#include "emit/diagram/diagram_names.h"

namespace trovlet {

namespace {

template <NodeKind K>
std::vector<ElementKey<K>> scoped_keys(const std::vector<ElementKey<K>>& keys, const ScopeSet& scope) {
  // A missing scope set means no restriction, whereas a set that is present but empty keeps
  // nothing.
  if (!scope) return keys;
  std::vector<ElementKey<K>> kept;
  for (ElementKey<K> key : keys)
    if (scope->contains(key)) kept.push_back(key);
  return kept;
}

// Systems, APIs and entities sharing an id across modules stay apart.
template <NodeKind K>
TechnicalAreaNode area_node(const Model& model, DistinctAliases& aliases, std::string_view prefix,
                            std::string_view shown, SystemKey system, ElementKey<K> key) {
  const auto& record = arena_of<K>(model).get(key);
  std::string inner(model.systems.get(system).id);
  inner += '_';
  inner += record.id;
  std::string text(shown);
  text += ' ';
  text += record.label;
  // The pair of keys identifies the node, because the text can collide: system "a_b" with API "c"
  // and system "a" with API "b_c" both give "a_b_c". The later one is then told apart by a suffix.
  return {aliases.alias(DistinctAliases::key_of(system) + DistinctAliases::key_of(key), diagram_alias(prefix, inner)),
          std::move(text)};
}

}  // namespace

std::vector<ApiKey> scoped_api_keys(const std::vector<ApiKey>& apis, const ScopeSet& scope) {
  return scoped_keys(apis, scope);
}

std::vector<EntityKey> scoped_entity_keys(const std::vector<EntityKey>& entities, const ScopeSet& scope) {
  return scoped_keys(entities, scope);
}

TechnicalAreaDiagram select_technical_area(const Model& model, const EmitOptions& options) {
  TechnicalAreaDiagram diagram;
  const ScopeSet scope = graph_scope_set(model, options);

  // Per drawn API, where it stands: (system, position among its APIs). One
  // walk over the predicates then hands each system its edges in model order.
  struct Placement {
    size_t system;
    size_t api;
  };
  // A list per API, since one API may stand in several boundaries.
  std::unordered_map<ApiKey, std::vector<Placement>> placements;
  // Per system, each drawn entity's position.
  std::vector<std::unordered_map<EntityKey, size_t>> entity_positions;
  DistinctAliases aliases;

  for (const access::SystemBoundary& boundary : access::system_boundaries(model)) {
    const std::vector<ApiKey> apis = scoped_api_keys(boundary.apis, scope);
    const std::vector<EntityKey> entities = scoped_entity_keys(boundary.entities, scope);
    // Skipping here, before either list grows, keeps diagram.systems and entity_positions the same
    // length, so one index serves both.
    if (apis.empty() && entities.empty()) continue;
    const auto& system = model.systems.get(boundary.system);
    const size_t index = diagram.systems.size();
    TechnicalAreaSystem& area = diagram.systems.emplace_back();
    area.alias = aliases.alias(DistinctAliases::key_of(boundary.system), diagram_alias("system", system.id));
    area.label = system.label;
    for (ApiKey api : apis) {
      // The size before the push is the position the new node is about to take.
      placements[api].push_back({index, area.apis.size()});
      area.apis.push_back(area_node(model, aliases, "api", "API", boundary.system, api));
    }
    std::unordered_map<EntityKey, size_t>& positions = entity_positions.emplace_back();
    for (EntityKey entity : entities) {
      positions.emplace(entity, area.entities.size());
      area.entities.push_back(area_node(model, aliases, "entity", "Entity", boundary.system, entity));
    }
  }

  for (const Predicate& p : model.predicates) {
    if (!access::is_entity_operation(p.kind)) continue;
    const std::optional<ApiKey> api = p.subject.as<NodeKind::Api>();
    const std::optional<EntityKey> entity = p.object.as<NodeKind::Entity>();
    // An operation whose subject is no API or whose object is no entity has no place here.
    if (!api || !entity) continue;
    auto placed = placements.find(*api);
    if (placed == placements.end()) continue;
    for (const Placement& at : placed->second) {
      auto position = entity_positions[at.system].find(*entity);
      // An edge needs both ends in the same system. If the API stands in systems 0 and 2 but the
      // entity only in 2, the one edge goes to system 2.
      if (position == entity_positions[at.system].end()) continue;
      diagram.systems[at.system].edges.push_back({at.api, position->second, p.kind});
    }
  }
  return diagram;
}

}  // namespace trovlet
