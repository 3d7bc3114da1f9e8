/*
 * Draws the model as one rectangle per layer with its elements inside, followed by the edges and
 * notes. Selection and printing are separate steps joined by plantuml_layered_graph; the printer
 * writes node names as the selection chose them, so names that clash with the syntax must be
 * avoided during selection.
 */
#include <fmt/format.h>

#include "emit/plantuml/plantuml_diagrams.h"
#include "emit/plantuml/plantuml_text.h"

namespace trovlet {

namespace {

// A rectangle's title is also its name: an element called "System" would be
// the fourth layer itself, defined twice.
const std::array<std::string_view, kDiagramLayers.size()> kLayerNames = {
    diagram_layer_title(DiagramLayer::SystemValue), diagram_layer_title(DiagramLayer::ExternalEnvironment),
    diagram_layer_title(DiagramLayer::SystemBoundary), diagram_layer_title(DiagramLayer::System)};

}  // namespace

LayeredGraph plantuml_layered_selection(const Model& model, const EmitOptions& options) {
  ReservedWords reserved = plantuml_command_words(PlantUmlSyntax::Description);
  // Set before the selection runs, since that is where names are chosen.
  reserved.exact_words = kLayerNames;
  return select_layered_graph(model, options, reserved);
}

std::string plantuml_layered_graph(const Model& model, const EmitOptions& options) {
  return plantuml_layered_text(plantuml_layered_selection(model, options));
}

std::string plantuml_layered_text(const LayeredGraph& graph) {
  TextWriter out;
  plantuml_begin(out, true);
  out.line("left to right direction");
  out.blank();
  for (DiagramLayer layer : kDiagramLayers) {
    out.format_line("rectangle \"{}\" {{", diagram_layer_title(layer));
    out.indent();
    // The enumerator's value is the index into graph.layers, so the two must keep the same order.
    // A layer without elements still gets its empty rectangle.
    for (const GraphNode& node : graph.layers[static_cast<size_t>(layer)]) plantuml_node_line(out, node);
    out.dedent();
    out.line("}");
    out.blank();
  }
  for (const GraphEdge& edge : graph.edges)
    out.format_line("{} {} {} : {}", edge.subject, plantuml_arrow(layered_arrow(edge.kind)), edge.object,
                         edge_kind_label(edge.kind));
  plantuml_note(out, graph.notes);
  // No drew_nothing flag is needed: the layer rectangles are written even for an empty graph.
  plantuml_end(out);
  return out.take();
}

}  // namespace trovlet
