#pragma once
// The statements whose meaning goes beyond a plain relation: `sets`,
// `relate`, `maps_to`, `maps_field`, `coordinates` and `transitions`. Each
// handler runs after the statement's arity, resolution and kind checks, and
// returns silently when the resolved arguments lack what it needs (those
// problems are reported already).

#include <cstdint>
#include <map>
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

// What the transitions handler remembers across statements: per entity,
// each column its transitions move, with where the first of them is written,
// so that once every statement is read the columns set aside beside the
// lifecycle's can be named (`warn_extra_transition_columns`).
struct TransitionColumns {
  struct FirstStatement {
    uint32_t file = 0;
    Span span;
    size_t order = 0;  // among all first statements
  };
  std::unordered_map<EntityKey, std::map<std::string, FirstStatement, std::less<>>> by_entity;
  size_t seen = 0;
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
// A `sets` that records nothing (no comparison, or one that assigns no
// value and has no drive) is warned about at its place.
void process_sets(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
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

// For each entity whose transitions move several columns, one warning per
// column set aside: the lifecycle follows the least status-like column in
// byte order (else the least), as the state analysis reads it.
void warn_extra_transition_columns(const Model& model, const TransitionColumns& columns, Diagnostics& diagnostics);

// The State "{entity}_{state}" of the entity's state: one declared or made
// earlier under that id that stands for no other entity's state, else a new
// one (with a name-index entry when it is the first of its id). Sets
// `shared_with` when another entity's state holds the id already.
StateKey register_transition_state(Model& model, TransitionStates& states, EntityKey entity,
                                   std::string_view entity_name, std::string_view state_name,
                                   const TransitionStates::Owner** shared_with);

}  // namespace trovlet
