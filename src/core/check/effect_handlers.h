#pragma once
// The statements whose meaning goes beyond a plain relation: `sets`,
// `relate`, `maps_to`, `maps_field`, `coordinates` and `transitions`. Each
// handler runs after the statement's arity, resolution and kind checks, and
// returns silently when the resolved arguments lack what it needs (those
// problems are reported already).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"
#include "core/resolve/reference.h"
#include "syntax/ast/statement.h"

namespace trovlet {

// What the transitions handler remembers across statements so that each
// statement costs the same however many came before: per entity the first
// lifecycle column and the first other column seen.
struct TransitionColumns {
  struct Seen {
    std::string first;
    std::optional<std::string> other;
  };
  std::unordered_map<EntityKey, Seen> by_entity;
};

// The State each lifecycle state stands as, so that two entities whose
// "{entity}_{state}" ids meet (a_b with c, a with b_c) keep two States.
struct TransitionStates {
  struct Owner {
    EntityKey entity;
    std::string state;
  };
  // Per entity, state name -> its State.
  std::unordered_map<EntityKey, std::unordered_map<std::string, StateKey>> by_entity;
  // State -> the lifecycle state it stands as.
  std::unordered_map<StateKey, Owner> owners;
};

// A value effect (`status == paid`) or, driven by a fourth argument true or
// false, a comparison effect (`stock < selling`).
void process_sets(Model& model, const std::vector<Arg>& args, const ResolvedArgs& resolved, uint32_t file,
                  Diagnostics& diagnostics);

// A relate Predicate of the cardinality, with the chained calls `optional`,
// `on_delete` and `on_update`.
void process_relate(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
                    Diagnostics& diagnostics);

void process_maps_to(Model& model, const ResolvedArgs& resolved);

void process_maps_field(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
                        Diagnostics& diagnostics);

void process_coordinates(Model& model, const ResolvedArgs& resolved);

// A lifecycle transition of an Enum column; creates the State elements of
// both ends.
void process_transitions(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
                         Diagnostics& diagnostics, TransitionColumns& columns, TransitionStates& states);

// The State "{entity}_{state}" of the entity's state: one declared or made
// earlier under that id that stands for no other entity's state, else a new
// one (with a name-index entry when it is the first of its id). Sets
// `shared_with` when another entity's state holds the id already.
StateKey register_transition_state(Model& model, TransitionStates& states, EntityKey entity,
                                   std::string_view entity_name, std::string_view state_name,
                                   const TransitionStates::Owner** shared_with);

}  // namespace trovlet
