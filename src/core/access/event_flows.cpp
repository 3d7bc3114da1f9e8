/*
 * Collects for each event who raises it, what it triggers and which state transitions it drives,
 * then warns about events with a missing end. The flows are filled in arena order, where an
 * event's key leads straight to its slot, and sorted by id only afterwards. The check reads the
 * sorted flows, so its warnings come out by event id.
 */
#include "core/access/event_flows.h"

#include <algorithm>

#include "core/query/order_by_id.h"

namespace trovlet::access {

namespace {

// Any contains relation to the use case counts, whatever its subject is.
bool named_by_some_contains(const Model& model, UseCaseKey usecase) {
  const std::span<const uint32_t> to = relations_to(model, usecase);
  return std::any_of(to.begin(), to.end(),
                     [&](uint32_t position) { return model.predicates[position].kind == EdgeKind::Contains; });
}

}  // namespace

std::vector<EventFlow> event_flows(const Model& model) {
  // Event arena slot i + 1 is flows[i].
  std::vector<EventFlow> flows;
  flows.reserve(model.events.size());
  for (const auto& entry : model.events) flows.push_back(EventFlow{entry.key, {}, {}, {}, {}});
  auto flow_of = [&](NodeId node) -> EventFlow* {
    const std::optional<EventKey> key = node.as<NodeKind::Event>();
    // Null for a node that is no event or an event the model does not hold. Key indexes start at
    // 1, so the event with index 3 is flows[2].
    return key && model.events.contains(*key) ? &flows[key->index - 1] : nullptr;
  };
  for (const Predicate& p : model.predicates) {
    if (p.kind == EdgeKind::Raises && p.subject.kind == NodeKind::UseCase) {
      if (EventFlow* flow = flow_of(p.object)) flow->raised_by_usecases.push_back(p.subject.key<NodeKind::UseCase>());
    } else if (p.kind == EdgeKind::Triggers) {
      EventFlow* flow = flow_of(p.subject);
      if (!flow) continue;
      if (p.object.kind == NodeKind::UseCase) flow->triggers_usecases.push_back(p.object.key<NodeKind::UseCase>());
      if (p.object.kind == NodeKind::Buc) flow->triggers_bucs.push_back(p.object.key<NodeKind::Buc>());
    }
  }
  for (const StateTransition& t : model.state_transitions)
    if (EventFlow* flow = flow_of(t.event)) flow->transitions.emplace_back(t.from, t.to);
  // Sorting breaks the link between key index and slot, so flow_of must not be called after this.
  stable_sort_by_ids(flows, [&](const EventFlow& f) { return id_or_empty(model, f.event); });
  return flows;
}

Diagnostics check_event_usage(const Model& model) {
  Diagnostics out;
  for (const EventFlow& flow : event_flows(model)) {
    const std::string_view event = id_or_empty(model, flow.event);
    // An event nobody raises gets this warning alone, even when nothing consumes it either. For a
    // raised event, a transition, a triggered use case or BUC, or an entry among the outbox events
    // is enough to count as consumed.
    if (flow.raised_by_usecases.empty()) {
      push_element_diagnostic(model.span_table, out, "event", event, diag::event_never_raised(event),
                              Severity::Warning);
    } else if (flow.transitions.empty() && flow.triggers_usecases.empty() && flow.triggers_bucs.empty() &&
               !model.outbox_events.count(flow.event)) {
      push_element_diagnostic(model.span_table, out, "event", event, diag::event_unconsumed(event),
                              Severity::Warning);
    }
    // Independent of the warnings above. A use case outside every BUC that two events trigger is
    // reported once for each, as the message names the event.
    for (UseCaseKey usecase : flow.triggers_usecases) {
      if (named_by_some_contains(model, usecase)) continue;
      const std::string_view id = id_or_empty(model, usecase);
      push_element_diagnostic(model.span_table, out, "usecase", id, diag::triggered_usecase_outside_buc(event, id),
                              Severity::Warning);
    }
  }
  return out;
}

}  // namespace trovlet::access
