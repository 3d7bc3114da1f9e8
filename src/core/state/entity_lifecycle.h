#pragma once
// Entity lifecycles: which column carries an entity's status, which State
// elements stand for its values, which transitions move it, and which
// states are initial and terminal. Derived from the model on demand, never
// stored in it.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/model/model.h"
#include "core/state/position_lists.h"

namespace trovlet {

// The lifecycle column and, for each State element that stands for one of
// its states, the state's canonical name (several keys may share a name).
// Only looked up: its order is the hash map's and means nothing.
struct LifecycleStateMap {
  std::string column;
  std::unordered_map<StateKey, std::string> states;
};

struct EntityLifecycle {
  std::string column;
  // In the declaration order of the lifecycle column's variants.
  std::vector<StateKey> states;
  // The entity's transitions on the column, in statement order.
  std::vector<StateTransition> transitions;
  // Both sorted by State id.
  std::vector<StateKey> initial_states;
  std::vector<StateKey> terminal_states;
  EntityKey entity;
};

// What lifecycle derivation looks up, built in one pass over the model so
// that deriving every entity's lifecycle stays linear.
struct LifecycleIndex {
  // Positions in state_transitions, per entity, in statement order.
  PositionLists transitions;
  // State keys by exact id, each list in slot order.
  std::unordered_map<std::string_view, std::vector<StateKey>> states_by_id;
  // State keys by id with A-Z folded to a-z, each list in slot order.
  std::unordered_map<std::string, std::vector<StateKey>> states_by_folded_id;
  // The entity whose state a State stands as, for the States transitions name.
  std::unordered_map<StateKey, EntityKey> state_entities;
  // Positions in set_effects, per entity, in statement order.
  PositionLists set_effects;
  // By arena position: whether a set or comparison effect or a single-entity
  // rule names the entity.
  std::vector<bool> effect_or_rule_entities;
};

// The index stays valid while the model is alive and unchanged.
LifecycleIndex index_lifecycles(const Model& model);

// The lifecycle column and state map of one entity; none when it has none.
// The first form builds an index for this one call.
std::optional<LifecycleStateMap> entity_lifecycle_of(const Model& model, EntityKey entity);
std::optional<LifecycleStateMap> entity_lifecycle_of(const Model& model, const LifecycleIndex& index,
                                                     EntityKey entity);

// entity_lifecycle_of's column alone, without its state map.
std::optional<std::string> entity_lifecycle_column(const Model& model, const LifecycleIndex& index,
                                                   EntityKey entity);

// The full lifecycle of one entity; none when it has none.
std::optional<EntityLifecycle> build_lifecycle_record(const Model& model, EntityKey entity);
std::optional<EntityLifecycle> build_lifecycle_record(const Model& model, const LifecycleIndex& index,
                                                      EntityKey entity);

// The lifecycles of every entity that has one, then of every other entity
// that an effect or a rule names and for which a column can be chosen
// (with empty lists); sorted stably by entity id.
std::vector<EntityLifecycle> entity_lifecycles(const Model& model);

}  // namespace trovlet
