#include "emit/diagram/event_flow_view.h"

#include <unordered_set>

#include "emit/diagram/diagram_names.h"
#include "emit/diagram/element_text.h"
#include "emit/diagram/orderings.h"

namespace trovlet {

namespace {

// The lines of one emission and the aliases already declared.
class FlowLines {
 public:
  explicit FlowLines(const Model& model) : model_(model) {}

  // The node's alias, declaring it first when it is new; none for a key that
  // names no live element.
  std::optional<std::string> node(NodeId node, std::string_view prefix) {
    std::optional<std::string_view> id = node_id_text(model_, node);
    std::optional<std::string_view> label = node_label_text(model_, node);
    if (!id || !label) return std::nullopt;
    std::string key = DistinctAliases::key_of(node);
    const bool fresh = declared_.insert(key).second;
    // Elements of one kind sharing an id across modules stay two nodes.
    const std::string& alias = aliases_.alias(std::move(key), std::string(prefix) + std::string(*id));
    if (fresh) lines_.push_back({EventFlowLineKind::Node, node.kind, alias, {}, *label});
    return alias;
  }

  void arrow(EventFlowLineKind kind, std::string from, std::string to, std::string_view label = {}) {
    lines_.push_back({kind, NodeKind::Event, std::move(from), std::move(to), label});
  }

  std::vector<EventFlowLine> take() { return std::move(lines_); }

 private:
  const Model& model_;
  // The nodes declared, by key.
  std::unordered_set<std::string> declared_;
  DistinctAliases aliases_;
  std::vector<EventFlowLine> lines_;
};

template <NodeKind K>
std::vector<ElementKey<K>> sorted_by_id(const Model& model, std::vector<ElementKey<K>> keys) {
  stable_sort_by_text_key(keys, [&](ElementKey<K> key, std::string& out) {
    out += node_id_text(model, key).value_or(std::string_view());
  });
  return keys;
}

// The transitions table's records per event (by arena slot), in table
// order: the same transitions, in the same order, as an event flow's pairs.
std::vector<std::vector<const StateTransition*>> transitions_by_event(const Model& model) {
  std::vector<std::vector<const StateTransition*>> by_event(model.events.size() + 1);
  for (const StateTransition& t : model.state_transitions)
    if (t.event.index < by_event.size()) by_event[t.event.index].push_back(&t);
  return by_event;
}

}  // namespace

EventFlowDiagram select_event_flow(const Model& model, const EmitOptions& options) {
  const ScopeSet scope = graph_scope_set(model, options);
  const std::vector<std::vector<const StateTransition*>> records = transitions_by_event(model);
  FlowLines lines(model);

  for (const access::EventFlow& flow : access::event_flows(model)) {
    if (!in_scope(scope, flow.event)) continue;
    std::optional<std::string> event = lines.node(flow.event, "ev__");
    if (!event) continue;
    const std::string_view event_label = *node_label_text(model, flow.event);

    for (UseCaseKey usecase : sorted_by_id(model, flow.raised_by_usecases)) {
      if (!in_scope(scope, usecase)) continue;
      if (std::optional<std::string> alias = lines.node(usecase, "uc__"))
        lines.arrow(EventFlowLineKind::Raises, std::move(*alias), *event);
    }
    for (UseCaseKey usecase : sorted_by_id(model, flow.triggers_usecases)) {
      if (!in_scope(scope, usecase)) continue;
      if (std::optional<std::string> alias = lines.node(usecase, "uc__"))
        lines.arrow(EventFlowLineKind::Triggers, *event, std::move(*alias));
    }
    for (BucKey buc : sorted_by_id(model, flow.triggers_bucs)) {
      if (!in_scope(scope, buc)) continue;
      if (std::optional<std::string> alias = lines.node(buc, "buc__"))
        lines.arrow(EventFlowLineKind::Triggers, *event, std::move(*alias));
    }

    // Each transition on the States it stands on, so one event moving two
    // entities through like-named states draws both.
    std::vector<std::pair<StateKey, StateKey>> transitions;
    for (const StateTransition* t : records[flow.event.index])
      if (node_id_text(model, t->entity)) transitions.emplace_back(t->from_state, t->to_state);
    // By the from-state's id alone: pairs leaving one state keep their order.
    stable_sort_by_text_key(transitions, [&](const std::pair<StateKey, StateKey>& t, std::string& out) {
      out += state_id_or_empty(model, t.first);
    });
    for (const auto& [from, to] : transitions) {
      std::optional<std::string> from_alias = lines.node(from, "st__");
      if (!from_alias) continue;
      std::optional<std::string> to_alias = lines.node(to, "st__");
      if (!to_alias) continue;
      lines.arrow(EventFlowLineKind::Transition, std::move(*from_alias), std::move(*to_alias), event_label);
    }
  }
  return EventFlowDiagram{lines.take()};
}

}  // namespace trovlet
