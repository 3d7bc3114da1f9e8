#include <fmt/format.h>

#include "emit/diagram/boundaryless_view.h"
#include "emit/plantuml/plantuml_diagrams.h"
#include "emit/plantuml/plantuml_text.h"

namespace trovlet {

BoundarylessGraph plantuml_boundaryless_selection(const Model& model, const EmitOptions& options) {
  return select_boundaryless_graph(model, options, plantuml_command_words(PlantUmlSyntax::MixedDescription));
}

std::string plantuml_boundaryless_graph(const Model& model, const EmitOptions& options) {
  return plantuml_boundaryless_text(plantuml_boundaryless_selection(model, options));
}

std::string plantuml_boundaryless_text(const BoundarylessGraph& graph) {
  bool drew_nothing = graph.edges.empty() && graph.notes.empty();
  TextWriter out;
  plantuml_begin(out, true);
  // Actors, databases, controls and collections are sequence participants
  // too: a graph of them alone PlantUML would draw as a sequence diagram,
  // each element twice on a lifeline.
  out.line("allowmixing");
  out.blank();
  for (const BoundarylessSection& section : graph.sections) {
    for (const GraphNode& node : section.nodes) plantuml_node_line(out, node);
    drew_nothing = drew_nothing && section.nodes.empty();
    out.blank();
  }
  if (!graph.others.empty()) {
    for (const GraphNode& node : graph.others) plantuml_node_line(out, node);
    out.blank();
  }
  for (const GraphEdge& edge : graph.edges) {
    // Selected edges all have an arrow in this diagram.
    const BoundarylessArrow arrow = boundaryless_arrow(edge.kind).value_or(BoundarylessArrow{});
    if (arrow.labelled) {
      out.format_line("{} {} {} : {}", edge.subject, plantuml_arrow(arrow.arrow), edge.object, edge_kind_label(edge.kind));
    } else {
      out.format_line("{} {} {}", edge.subject, plantuml_arrow(arrow.arrow), edge.object);
    }
  }
  plantuml_note(out, graph.notes);
  plantuml_end(out, drew_nothing);
  return out.take();
}

}  // namespace trovlet
