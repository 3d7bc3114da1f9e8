/*
 * Prints the business area selection as a left-to-right flowchart, one output line per selected
 * line and in the same order. In an edge line `alias` is the start and `target` the end; in a node
 * line `alias` is the node's name.
 */
#include "emit/diagram/business_area_view.h"
#include "emit/mermaid/mermaid_diagrams.h"
#include "emit/mermaid/mermaid_flowchart.h"

namespace trovlet {

std::string mermaid_business_area(const Model& model, const EmitOptions& options) {
  const BusinessAreaDiagram diagram = select_business_area(model, options);
  TextWriter out;
  out.line("flowchart LR");
  out.indent();
  for (const BusinessAreaLine& line : diagram.lines) {
    switch (line.kind) {
      case BusinessAreaLineKind::Actor:
      case BusinessAreaLineKind::UseCase:
        // The text goes in raw, as mermaid_shaped_node escapes its quotes.
        mermaid_shaped_node(out, line.alias, MermaidShape::Stadium, line.text);
        break;
      case BusinessAreaLineKind::Input: mermaid_shaped_node(out, line.alias, MermaidShape::Box, line.text); break;
      case BusinessAreaLineKind::ActorToInput:
        mermaid_edge_line(out, line.alias, ArrowClass::Solid, std::nullopt, line.target);
        break;
      case BusinessAreaLineKind::InputToUseCase:
        mermaid_edge_line(out, line.alias, ArrowClass::Solid, line.text, line.target);
        break;
    }
  }
  return out.take();
}

}  // namespace trovlet
