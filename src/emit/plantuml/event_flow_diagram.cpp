/*
 * Turns the entries chosen by select_event_flow into PlantUML lines in a single pass, keeping
 * their order. Node entries declare a shape with an alias, and the other kinds draw arrows between
 * aliases: dotted with a fixed word for raising and triggering, solid with the event's label for a
 * transition.
 */
#include <fmt/format.h>

#include "emit/diagram/event_flow_view.h"
#include "emit/plantuml/plantuml_diagrams.h"
#include "emit/plantuml/plantuml_text.h"

namespace trovlet {

namespace {

// Kinds without a case of their own are drawn as states, so a new node kind in the selection needs
// a case here to look different.
std::string_view event_flow_shape(NodeKind kind) {
  switch (kind) {
    case NodeKind::Event: return "card";
    case NodeKind::UseCase: return "usecase";
    case NodeKind::Buc: return "rectangle";
    default: break;
  }
  return "state";
}

}  // namespace

std::string plantuml_event_flow(const Model& model, const EmitOptions& options) {
  const EventFlowDiagram diagram = select_event_flow(model, options);
  TextWriter out;
  plantuml_begin(out, true);
  // Cards, use cases and states in one diagram: without this PlantUML
  // rejects the first state line once a transition is drawn.
  out.line("allowmixing");
  out.line("left to right direction");
  out.blank();
  for (const EventFlowLine& line : diagram.lines) {
    switch (line.kind) {
      case EventFlowLineKind::Node:
        out.line(fmt::format("{} \"{}\" as {}", event_flow_shape(line.node_kind),
                             plantuml_line_text(icon_label(line.node_kind, line.label)), line.alias));
        break;
      case EventFlowLineKind::Raises: out.line(fmt::format("{} ..> {} : raises", line.alias, line.target)); break;
      case EventFlowLineKind::Triggers: out.line(fmt::format("{} ..> {} : triggers", line.alias, line.target)); break;
      case EventFlowLineKind::Transition:
        // The label comes from the model, so it is escaped like a node's: a line break in it
        // becomes "\n" and cannot cut the arrow's line in two. The icon is always the event one,
        // whatever line.node_kind holds.
        out.line(fmt::format("{} --> {} : {}", line.alias, line.target,
                             plantuml_line_text(icon_label(NodeKind::Event, line.label))));
        break;
    }
  }
  out.blank();
  plantuml_end(out);
  return out.take();
}

}  // namespace trovlet
