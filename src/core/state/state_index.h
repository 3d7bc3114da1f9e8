#pragma once
// What one run of the state-pattern analysis looks up, indexed in one pass
// over the model so that no entity, step or rule walks the whole model
// again: effects, transitions and rules by entity, use cases by id, and the
// lookups the after-assertions need.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/model/model.h"
#include "core/query/buc_scope.h"
#include "core/state/entity_lifecycle.h"
#include "core/state/position_lists.h"
#include "core/state/state_lookups.h"

namespace trovlet {

// Only looked up, never walked: no hash order reaches a result.
struct StateIndex {
  // Transitions, set effects and the entities effects and rules name.
  LifecycleIndex lifecycle;
  // Positions in the model's tables, per entity, in table order.
  PositionLists comparison_effects;
  PositionLists forbidden_rules;
  PositionLists invariant_rules;
  PositionLists required_rules;
  PositionLists exclusive_rules;
  // Use case keys by id, each list in arena order.
  std::unordered_map<std::string_view, std::vector<UseCaseKey>> usecases_by_id;
  // Ids of the use cases some triggers predicate names as its object.
  std::unordered_set<std::string_view> triggered_usecase_ids;
  // Positions in set_effects by acting use case and by acting event, and
  // in state_transitions by event.
  PositionLists set_effects_by_usecase;
  PositionLists set_effects_by_event;
  PositionLists transitions_by_event;
};

StateIndex index_state_model(const Model& model);

// The positions of `key` in a map of positions; empty when it has none.
template <class Map, class Key>
const std::vector<uint32_t>& positions_in(const Map& map, const Key& key) {
  static const std::vector<uint32_t> kNone;
  auto it = map.find(key);
  return it == map.end() ? kNone : it->second;
}

// Everything one analysis run shares across entities.
struct StateContext {
  const Model& model;
  StateIndex index;
  UsecaseBucIds buc_ids;
  // Absent: every use case counts.
  std::optional<ElementSet> scope;
  // Per entity (arena position), the lifecycle column; computed on first
  // need. Entities derived on several threads each fill only their own slot.
  mutable std::vector<std::optional<std::optional<std::string>>> lifecycle_columns;
};

StateContext make_state_context(const Model& model, std::optional<ElementSet> scope);

// The entity's lifecycle column, if it has a lifecycle.
const std::optional<std::string>& lifecycle_column(const StateContext& context, EntityKey entity);

bool usecase_in_scope(const StateContext& context, UseCaseKey usecase);

// The BUC id of the use case, if some BUC contains it.
std::optional<std::string_view> buc_of(const StateContext& context, UseCaseKey usecase);

}  // namespace trovlet
