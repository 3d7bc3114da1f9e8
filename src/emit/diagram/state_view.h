#pragma once
// The selection of the state diagram: the transitions of the model's
// transitions table whose states resolve and lie in scope, the states they
// touch, and the initial states (left by a transition, entered by none).

#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "emit/diagram/graph_view.h"
#include "emit/diagram/orderings.h"

namespace trovlet {

// Whether both states are in scope.
bool transition_in_scope(const ScopeSet& scope, StateKey from, StateKey to);
// The kept transitions, in table order: those whose entity and both States
// are live and whose States are in scope. Each end is the State the
// transition stands on, so two entities whose "{entity}_{state}" ids meet
// keep two States.
std::vector<ResolvedTransition> collect_state_transitions(const Model& model, const ScopeSet& scope);

struct StateNode {
  std::string_view name;
  std::string_view label;
};

struct StateArrow {
  std::string_view from;
  std::string_view to;
  std::string_view event_label;
};

struct StateDiagram {
  DiagramNames names;
  // False when no transition was kept: the diagram is then empty.
  bool has_transitions = false;
  // Names of the initial states, in id order.
  std::vector<std::string_view> initial;
  // Each state once, in order of first appearance in the sorted transitions.
  std::vector<StateNode> states;
  // In transition_order; a transition whose event has no label has none.
  std::vector<StateArrow> arrows;
};

StateDiagram select_state_diagram(const Model& model, const EmitOptions& options,
                                  const ReservedWords& reserved = {});

}  // namespace trovlet
