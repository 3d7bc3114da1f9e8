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
                         Diagnostics& diagnostics, TransitionColumns& columns);

// Adds the State "{entity}_{state}" with its name-index entry unless some
// State of that id exists already.
void register_transition_state(Model& model, std::string_view entity_name, std::string_view state_name);

}  // namespace trovlet
