/*
 * Reduces the model's transition records to those that resolve and lie in scope, then draws
 * everything from that one list. The initial states come from comparing the states left with the
 * states entered; the list is then sorted, and states and arrows are read from it in that order.
 * The kept entries point into the model's own transition table, so the model must outlive them.
 */
#include "emit/diagram/state_view.h"

#include <unordered_set>

#include "emit/diagram/element_text.h"

namespace trovlet {

bool transition_in_scope(const ScopeSet& scope, StateKey from, StateKey to) {
  return !scope || (scope->contains(from) && scope->contains(to));
}

std::vector<ResolvedTransition> collect_state_transitions(const Model& model, const ScopeSet& scope) {
  std::vector<ResolvedTransition> kept;
  for (const StateTransition& record : model.state_transitions) {
    if (!node_id_text(model, record.entity) || !node_id_text(model, record.from_state) ||
        !node_id_text(model, record.to_state))
      continue;
    if (transition_in_scope(scope, record.from_state, record.to_state))
      kept.push_back({record.from_state, record.to_state, &record});
  }
  return kept;
}

StateDiagram select_state_diagram(const Model& model, const EmitOptions& options,
                                  const ReservedWords& reserved) {
  StateDiagram diagram{DiagramNames(model), false, {}, {}, {}};
  // Comes before the first name_of call below, so the reserved words are known when names are
  // asked for.
  diagram.names.reserve(reserved);
  std::vector<ResolvedTransition> kept =
      collect_state_transitions(model, graph_scope_set(model, options));
  if (kept.empty()) return diagram;
  diagram.has_transitions = true;

  std::unordered_set<StateKey> entered;
  // With A to B and B to C, the entered set is {B, C} and only A is initial. A cycle, or a state
  // whose one transition returns to itself, gives no initial state.
  for (const ResolvedTransition& t : kept) entered.insert(t.to);
  std::unordered_set<StateKey> seen;
  std::vector<NodeId> initial;
  for (const ResolvedTransition& t : kept)
    if (!entered.count(t.from) && seen.insert(t.from).second) initial.emplace_back(t.from);
  sort_by_id(model, initial);

  sort_transitions(model, kept);
  // Declaration first, so a state's name is settled before any arrow uses it.
  std::unordered_set<StateKey> declared;
  for (const ResolvedTransition& t : kept) {
    for (StateKey state : {t.from, t.to}) {
      std::optional<std::string_view> label = node_label_text(model, state);
      // The insert stands last, so a state is marked as declared only once its label and id have
      // been found.
      if (!label || !node_id_text(model, state) || !declared.insert(state).second) continue;
      diagram.states.push_back({*diagram.names.name_of(state), *label});
    }
  }
  for (NodeId state : initial)
    if (std::optional<std::string_view> name = diagram.names.name_of(state)) diagram.initial.push_back(*name);
  for (const ResolvedTransition& t : kept) {
    std::optional<std::string_view> from = diagram.names.name_of(t.from);
    std::optional<std::string_view> to = diagram.names.name_of(t.to);
    std::optional<std::string_view> event = node_label_text(model, t.record->event);
    // An event without a label drops the arrow alone; its two states stay declared.
    if (from && to && event) diagram.arrows.push_back({*from, *to, *event});
  }
  return diagram;
}

}  // namespace trovlet
