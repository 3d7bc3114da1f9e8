#pragma once
// The selection of the technical-area diagram: per system boundary (in
// system id order) its APIs and entities in scope, and the reads, writes,
// creates, updates and deletes from those APIs to those entities in model
// order. A system with nothing in scope is left out.

#include <string>
#include <string_view>
#include <vector>

#include "core/access/system_boundaries.h"
#include "emit/diagram/graph_view.h"

namespace trovlet {

// The keys whose element the scope set holds (all without one), in order.
std::vector<ApiKey> scoped_api_keys(const std::vector<ApiKey>& apis, const ScopeSet& scope);
std::vector<EntityKey> scoped_entity_keys(const std::vector<EntityKey>& entities, const ScopeSet& scope);

struct TechnicalAreaNode {
  // "api__" or "entity__" before the sanitised "{system id}_{id}": one
  // element in two systems is two nodes.
  std::string alias;
  // "API {label}" or "Entity {label}", unescaped.
  std::string text;
};

struct TechnicalAreaEdge {
  // Positions in the system's `apis` and `entities`.
  size_t api = 0;
  size_t entity = 0;
  EdgeKind kind = EdgeKind::Reads;
};

struct TechnicalAreaSystem {
  // "system__" before the sanitised system id. Here as for the APIs and
  // entities, a second one with the same alias text takes "_2" after it.
  std::string alias;
  std::string_view label;
  std::vector<TechnicalAreaNode> apis;
  std::vector<TechnicalAreaNode> entities;
  // Not deduplicated: a relation stated twice is drawn twice.
  std::vector<TechnicalAreaEdge> edges;
};

struct TechnicalAreaDiagram {
  std::vector<TechnicalAreaSystem> systems;
};

TechnicalAreaDiagram select_technical_area(const Model& model, const EmitOptions& options);

}  // namespace trovlet
