#pragma once
// The Mermaid diagram emitters, one per diagram kind but the diff. Each
// prints the selection its PlantUML twin makes and returns the whole text;
// none fails.

#include <string>

#include "core/model/model.h"
#include "emit/diagram/boundaryless_view.h"
#include "emit/diagram/graph_view.h"
#include "emit/emit_options.h"

namespace trovlet {

// Kind trov: the layered graph.
std::string mermaid_layered_graph(const Model& model, const EmitOptions& options);
// Kind boundaryless-graph.
std::string mermaid_boundaryless_graph(const Model& model, const EmitOptions& options);
// Kind state: the transitions table.
std::string mermaid_state(const Model& model, const EmitOptions& options);
// The two graphs as their printers above select them and print them: a
// caller that also asks whether the picture is empty selects once.
LayeredGraph mermaid_layered_selection(const Model& model, const EmitOptions& options);
std::string mermaid_layered_text(const LayeredGraph& graph);
BoundarylessGraph mermaid_boundaryless_selection(const Model& model, const EmitOptions& options);
std::string mermaid_boundaryless_text(const BoundarylessGraph& graph);
// Kind sequence: the use cases that read or write entities.
std::string mermaid_sequence(const Model& model, const EmitOptions& options);
// Kind er, and the mermaid-er export: entities with their columns and the
// relate relations between them.
std::string mermaid_er(const Model& model, const EmitOptions& options);
// Kind event-flow: events, the use cases raising them, what they trigger
// and the transitions they drive.
std::string mermaid_event_flow(const Model& model, const EmitOptions& options);
// Kind business-area: business actor to input to use case.
std::string mermaid_business_area(const Model& model, const EmitOptions& options);
// Kind technical-area: a subgraph per system with its APIs and entities.
std::string mermaid_technical_area(const Model& model, const EmitOptions& options);

}  // namespace trovlet
