/*
 * Prints the event flow selection as a left-to-right flowchart in two passes. The first gathers
 * the labels of transitions from a state to itself; the second prints each line in order and
 * merges those loops, because Mermaid draws only the last of several loops on a node.
 */
#include "emit/diagram/event_flow_view.h"
#include "emit/mermaid/mermaid_diagrams.h"
#include "emit/mermaid/mermaid_flowchart.h"
#include "emit/mermaid/mermaid_text.h"

namespace trovlet {

namespace {

// Events are rhombi, use cases stadiums, BUCs subroutine boxes and states
// rounded boxes.
MermaidShape event_flow_mermaid_shape(NodeKind kind) {
  // States reach the default and get the rounded box, as would any kind not named here.
  switch (kind) {
    case NodeKind::Event: return MermaidShape::Rhombus;
    case NodeKind::UseCase: return MermaidShape::Stadium;
    case NodeKind::Buc: return MermaidShape::Subroutine;
    default: break;
  }
  return MermaidShape::RoundedBox;
}

}  // namespace

std::string mermaid_event_flow(const Model& model, const EmitOptions& options) {
  const EventFlowDiagram diagram = select_event_flow(model, options);
  // Must be complete before printing starts, since the first loop of a state carries the labels of
  // the later ones too.
  MermaidLoops loops;
  for (const EventFlowLine& line : diagram.lines)
    if (line.kind == EventFlowLineKind::Transition && line.alias == line.target)
      loops.add(line.alias, mermaid_quote_escaped(icon_label(NodeKind::Event, line.label)));
  TextWriter out;
  out.line("flowchart LR");
  out.indent();
  for (const EventFlowLine& line : diagram.lines) {
    switch (line.kind) {
      case EventFlowLineKind::Node:
        mermaid_shaped_node(out, line.alias, event_flow_mermaid_shape(line.node_kind),
                            icon_label(line.node_kind, line.label));
        break;
      case EventFlowLineKind::Raises:
        mermaid_edge_line(out, line.alias, ArrowClass::Dotted, "raises", line.target);
        break;
      case EventFlowLineKind::Triggers:
        mermaid_edge_line(out, line.alias, ArrowClass::Dotted, "triggers", line.target);
        break;
      case EventFlowLineKind::Transition:
        // Between the bars a bare label ends at a bracket or bar: quoted.
        if (line.alias != line.target) {
          // The event's icon label names the arrow, so the event is shown even though the line
          // joins two states.
          mermaid_edge_line(out, line.alias, ArrowClass::Solid,
                            mermaid_quoted_label(icon_label(NodeKind::Event, line.label)), line.target);
        } else if (std::optional<std::string> labels = loops.take(line.alias)) {
          // With two self-transitions on one state, the first prints both labels and the second
          // finds nothing left to take and prints no line. The labels were escaped when added, so
          // only the outer quotes are put on here.
          mermaid_edge_line(out, line.alias, ArrowClass::Solid, "\"" + *labels + "\"", line.target);
        }
        break;
    }
  }
  return out.take();
}

}  // namespace trovlet
