/*
 * Selects the boundaryless graph and prints it as a top-down Mermaid graph. Selection and printing
 * are separate steps, so a caller can inspect the selection before handing it to
 * mermaid_boundaryless_text. That prints the nodes of the sections, the other nodes, the edges and
 * last the description nodes, which need the names gathered on the way.
 */
#include "emit/diagram/boundaryless_view.h"
#include "emit/mermaid/mermaid_diagrams.h"
#include "emit/mermaid/mermaid_flowchart.h"
#include "emit/mermaid/mermaid_text.h"

namespace trovlet {

BoundarylessGraph mermaid_boundaryless_selection(const Model& model, const EmitOptions& options) {
  return select_boundaryless_graph(model, options, mermaid_keywords(MermaidSyntax::Flowchart));
}

std::string mermaid_boundaryless_graph(const Model& model, const EmitOptions& options) {
  return mermaid_boundaryless_text(mermaid_boundaryless_selection(model, options));
}

std::string mermaid_boundaryless_text(const BoundarylessGraph& graph) {
  // Views into `graph`, used by mermaid_description_nodes to keep its side nodes off the names of
  // elements.
  std::vector<std::string_view> names;
  TextWriter out;
  out.line("graph TD");
  out.indent();
  for (const BoundarylessSection& section : graph.sections) {
    for (const GraphNode& node : section.nodes) {
      mermaid_node_line(out, node, node.node.kind == NodeKind::State ? "  " : "");
      names.push_back(node.name);
    }
  }
  for (const GraphNode& node : graph.others) {
    mermaid_node_line(out, node);
    names.push_back(node.name);
  }
  std::vector<MermaidEdge> edges;
  for (const GraphEdge& edge : graph.edges) {
    // Selected edges all have an arrow in this diagram.
    const BoundarylessArrow arrow = mermaid_boundaryless_arrow(edge.kind).value_or(BoundarylessArrow{});
    const std::string label(edge_kind_label(edge.kind));
    // The label is also passed as the loop label when the arrow shows none, so a relation merged
    // into a shared loop still gets its line there.
    edges.push_back(
        {edge.subject, arrow.arrow, arrow.labelled ? std::optional(label) : std::nullopt, edge.object, label});
  }
  mermaid_edge_lines(out, edges);
  mermaid_description_nodes(out, graph.notes, names);
  return out.take();
}

}  // namespace trovlet
