#include <fmt/format.h>

#include "emit/plantuml/plantuml_diagrams.h"
#include "emit/plantuml/plantuml_text.h"

namespace trovlet {

std::string plantuml_layered_graph(const Model& model, const EmitOptions& options) {
  const LayeredGraph graph = select_layered_graph(model, options);
  TextWriter out;
  plantuml_begin(out, true);
  out.line("left to right direction");
  out.blank();
  for (DiagramLayer layer : kDiagramLayers) {
    out.format_line("rectangle \"{}\" {{", diagram_layer_title(layer));
    out.indent();
    for (const GraphNode& node : graph.layers[static_cast<size_t>(layer)]) plantuml_node_line(out, node);
    out.dedent();
    out.line("}");
    out.blank();
  }
  for (const GraphEdge& edge : graph.edges)
    out.format_line("{} {} {} : {}", edge.subject, plantuml_arrow(layered_arrow(edge.kind)), edge.object,
                         edge_kind_label(edge.kind));
  plantuml_note(out, graph.notes);
  plantuml_end(out);
  return out.take();
}

}  // namespace trovlet
