/*
 * Draws the systems that select_technical_area picks as one left-to-right Mermaid flowchart. Each
 * system becomes a subgraph with its APIs as boxes and its entities as cylinders, and its edges
 * follow as dotted lines once the subgraph is closed.
 */
#include "emit/diagram/technical_area_view.h"
#include "emit/mermaid/mermaid_diagrams.h"
#include "emit/mermaid/mermaid_flowchart.h"
#include "emit/mermaid/mermaid_text.h"

namespace trovlet {

std::string mermaid_technical_area(const Model& model, const EmitOptions& options) {
  const TechnicalAreaDiagram diagram = select_technical_area(model, options);
  TextWriter out;
  out.line("flowchart LR");
  out.indent();
  for (const TechnicalAreaSystem& system : diagram.systems) {
    // A bare title ends at a bracket: quoted. An empty one is refused: a
    // space stands for it.
    out.format_line("subgraph {}[{}]", system.alias, mermaid_quoted_label(system.label.empty() ? " " : system.label));
    out.indent();
    out.line("direction TB");
    for (const TechnicalAreaNode& api : system.apis) mermaid_shaped_node(out, api.alias, MermaidShape::Box, api.text);
    for (const TechnicalAreaNode& entity : system.entities)
      mermaid_shaped_node(out, entity.alias, MermaidShape::Cylinder, entity.text);
    out.dedent();
    out.line("end");
    // edge.api and edge.entity are positions in this same system's lists, so reordering or
    // filtering either list without the edges would join the wrong nodes.
    for (const TechnicalAreaEdge& edge : system.edges)
      mermaid_edge_line(out, system.apis[edge.api].alias, ArrowClass::Dotted, edge_kind_label(edge.kind),
                        system.entities[edge.entity].alias);
  }
  return out.take();
}

}  // namespace trovlet
