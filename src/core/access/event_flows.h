#pragma once
// Event flows: per event, the use cases that raise it, the use cases and
// BUCs it triggers and the lifecycle transitions it drives; and the checks
// of those links. The one source of event links for the event-flow
// diagrams, the AsyncAPI export and the consistency checks.

#include <string>
#include <utility>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"

namespace trovlet::access {

// Each list holds one entry per statement, in statement order, repeats kept.
struct EventFlow {
  EventKey event;
  std::vector<UseCaseKey> raised_by_usecases;
  std::vector<UseCaseKey> triggers_usecases;
  std::vector<BucKey> triggers_bucs;
  // (from state, to state) as the transitions statements name them.
  std::vector<std::pair<std::string, std::string>> transitions;
};

// One flow per event, ordered by event id (stable).
std::vector<EventFlow> event_flows(const Model& model);

// Warnings, event by event in flow order: an event never raised (47), or
// raised but linked to nothing and not in the outbox (48); then one per
// triggered use case that no BUC contains (49).
Diagnostics check_event_usage(const Model& model);

}  // namespace trovlet::access
