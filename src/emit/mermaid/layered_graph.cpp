#include "emit/mermaid/mermaid_diagrams.h"
#include "emit/mermaid/mermaid_flowchart.h"
#include "emit/mermaid/mermaid_text.h"

namespace trovlet {

namespace {

// The layers' subgraph ids, in drawing order.
constexpr std::array<std::string_view, kDiagramLayers.size()> kLayerIds = {
    "layer_value", "layer_environment", "layer_boundary", "layer_system"};

// The flowchart's keywords and the layers' ids: a node of a layer's id
// would be that subgraph.
std::vector<std::string_view> reserved_names() {
  const ReservedWords keywords = mermaid_keywords(MermaidSyntax::Flowchart);
  std::vector<std::string_view> names(keywords.words.begin(), keywords.words.end());
  names.insert(names.end(), kLayerIds.begin(), kLayerIds.end());
  return names;
}

}  // namespace

LayeredGraph mermaid_layered_selection(const Model& model, const EmitOptions& options) {
  const std::vector<std::string_view> reserved = reserved_names();
  return select_layered_graph(model, options,
                              ReservedWords{reserved, false, mermaid_keywords(MermaidSyntax::Flowchart).exact_words});
}

std::string mermaid_layered_graph(const Model& model, const EmitOptions& options) {
  return mermaid_layered_text(mermaid_layered_selection(model, options));
}

std::string mermaid_layered_text(const LayeredGraph& graph) {
  std::vector<std::string_view> names;
  TextWriter out;
  out.line("flowchart LR");
  out.indent();
  for (DiagramLayer layer : kDiagramLayers) {
    const size_t index = static_cast<size_t>(layer);
    out.format_line("subgraph {}[{}]", kLayerIds[index], diagram_layer_title(layer));
    out.indent();
    out.line("direction TB");
    for (const GraphNode& node : graph.layers[index]) {
      mermaid_node_line(out, node);
      names.push_back(node.name);
    }
    out.dedent();
    out.line("end");
  }
  std::vector<MermaidEdge> edges;
  for (const GraphEdge& edge : graph.edges) {
    const std::string label(edge_kind_label(edge.kind));
    edges.push_back({edge.subject, layered_arrow(edge.kind), label, edge.object, label});
  }
  mermaid_edge_lines(out, edges);
  // Every edge end and every noted element is a node of the view.
  mermaid_description_nodes(out, graph.notes, names);
  return out.take();
}

}  // namespace trovlet
