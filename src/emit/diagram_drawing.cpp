/*
 * Turns a diagram kind and an output format into the drawn text plus the reason it may be empty.
 * The two graph kinds compute a selection once and pass it to both steps; the other kinds go
 * through a table of emitters and ask for the reason separately, from the same model and options.
 */
#include "emit/diagram_drawing.h"

#include "emit/mermaid/mermaid_diagrams.h"
#include "emit/plantuml/plantuml_diagrams.h"

namespace trovlet {

namespace {

using DiagramEmitter = std::string (*)(const Model&, const EmitOptions&);

// Both emitters of a kind share one signature, so the flag merely picks a function pointer.
DiagramEmitter emitter_of(DiagramSelection kind, bool mermaid) {
  switch (kind) {
    case DiagramSelection::Layered: return mermaid ? mermaid_layered_graph : plantuml_layered_graph;
    case DiagramSelection::Boundaryless: return mermaid ? mermaid_boundaryless_graph : plantuml_boundaryless_graph;
    case DiagramSelection::State: return mermaid ? mermaid_state : plantuml_state;
    case DiagramSelection::Sequence: return mermaid ? mermaid_sequence : plantuml_sequence;
    case DiagramSelection::Er: return mermaid ? mermaid_er : plantuml_er;
    case DiagramSelection::EventFlow: return mermaid ? mermaid_event_flow : plantuml_event_flow;
    case DiagramSelection::BusinessArea: return mermaid ? mermaid_business_area : plantuml_business_area;
    case DiagramSelection::TechnicalArea: return mermaid ? mermaid_technical_area : plantuml_technical_area;
  }
  // Reached only by a value outside the cases above, which then draws as the layered graph.
  return plantuml_layered_graph;
}

}  // namespace

DiagramDrawing diagram_drawing(const Model& model, DiagramSelection kind, bool mermaid, const EmitOptions& options) {
  // The graphs' selections are the largest: each is made once and lent to
  // the printer and to the question.
  switch (kind) {
    case DiagramSelection::Layered: {
      // The selection is made per format, so the same flag must choose both the selection and the
      // text function.
      const LayeredGraph graph =
          mermaid ? mermaid_layered_selection(model, options) : plantuml_layered_selection(model, options);
      return {mermaid ? mermaid_layered_text(graph) : plantuml_layered_text(graph),
              empty_layered_graph_reason(graph, options)};
    }
    case DiagramSelection::Boundaryless: {
      const BoundarylessGraph graph =
          mermaid ? mermaid_boundaryless_selection(model, options) : plantuml_boundaryless_selection(model, options);
      return {mermaid ? mermaid_boundaryless_text(graph) : plantuml_boundaryless_text(graph),
              empty_boundaryless_graph_reason(graph, options)};
    }
    default: break;
  }
  // Here the emitter returns text only, so the reason is worked out from the model again.
  return {emitter_of(kind, mermaid)(model, options), empty_diagram_reason(model, kind, options)};
}

}  // namespace trovlet
