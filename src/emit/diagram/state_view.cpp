#include "emit/diagram/state_view.h"

#include <unordered_set>

#include "emit/diagram/element_text.h"

namespace trovlet {

StateIndex build_state_index(const Model& model) {
  StateIndex index;
  index.reserve(model.states.size());
  for (const auto& entry : model.states) index.insert_or_assign(std::string_view(entry.record.id), entry.key);
  return index;
}

std::optional<StateKey> lookup_transition_state(const Model& model, const StateIndex& index, EntityKey entity,
                                                std::string_view name) {
  std::optional<std::string_view> entity_id = node_id_text(model, entity);
  if (!entity_id) return std::nullopt;
  std::string id(*entity_id);
  id += '_';
  id += name;
  auto found = index.find(id);
  if (found == index.end()) return std::nullopt;
  return found->second;
}

bool transition_in_scope(const ScopeSet& scope, StateKey from, StateKey to) {
  return !scope || (scope->contains(from) && scope->contains(to));
}

std::vector<ResolvedTransition> collect_state_transitions(const Model& model, const StateIndex& index,
                                                          const ScopeSet& scope) {
  std::vector<ResolvedTransition> kept;
  for (const StateTransition& record : model.state_transitions) {
    std::optional<StateKey> from = lookup_transition_state(model, index, record.entity, record.from);
    if (!from) continue;
    std::optional<StateKey> to = lookup_transition_state(model, index, record.entity, record.to);
    if (!to) continue;
    if (transition_in_scope(scope, *from, *to)) kept.push_back({*from, *to, &record});
  }
  return kept;
}

StateDiagram select_state_diagram(const Model& model, const EmitOptions& options,
                                  const ReservedWords& reserved) {
  StateDiagram diagram{DiagramNames(model), false, {}, {}, {}};
  diagram.names.reserve(reserved);
  std::vector<ResolvedTransition> kept =
      collect_state_transitions(model, build_state_index(model), graph_scope_set(model, options));
  if (kept.empty()) return diagram;
  diagram.has_transitions = true;

  std::unordered_set<StateKey> entered;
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
    if (from && to && event) diagram.arrows.push_back({*from, *to, *event});
  }
  return diagram;
}

}  // namespace trovlet
