#pragma once
// The selection of the event-flow diagram: per event (in event id order) the
// use cases that raise it, the use cases and BUCs it triggers, and the state
// transitions it drives. A node is declared the first time an arrow needs
// it, so the selection is one list of lines in drawing order: declarations
// and arrows interleaved, as both printers write them.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/access/event_flows.h"
#include "emit/diagram/state_view.h"

namespace trovlet {

enum class EventFlowLineKind : uint8_t {
  Node,        // declares `node_kind` as `alias`, shown with its icon and `label`
  Raises,      // use case `alias` to event `target`
  Triggers,    // event `alias` to use case or BUC `target`
  Transition,  // state `alias` to state `target`, shown with the event's icon and `label`
};

struct EventFlowLine {
  EventFlowLineKind kind = EventFlowLineKind::Node;
  NodeKind node_kind = NodeKind::Event;
  std::string alias;
  std::string target;
  std::string_view label;
};

struct EventFlowDiagram {
  std::vector<EventFlowLine> lines;
};

// Aliases are "ev__", "uc__", "buc__" and "st__" before the id as written;
// a second element of one kind with that id takes "_2" after it.
// A BUC scope leaves out events, use cases and BUCs it does not hold, never
// states; other scopes leave out nothing.
EventFlowDiagram select_event_flow(const Model& model, const EmitOptions& options);

}  // namespace trovlet
