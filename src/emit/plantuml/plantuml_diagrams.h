#pragma once
// The PlantUML diagram emitters, one per diagram kind. Each returns the
// whole text; none fails.

#include <string>

#include "core/model/model.h"
#include "emit/diagram/boundaryless_view.h"
#include "emit/diagram/graph_view.h"
#include "emit/emit_options.h"

namespace trovlet {

// Kind trov: the layered graph.
std::string plantuml_layered_graph(const Model& model, const EmitOptions& options);
// Kind boundaryless-graph.
std::string plantuml_boundaryless_graph(const Model& model, const EmitOptions& options);
// Kind state: the transitions table.
std::string plantuml_state(const Model& model, const EmitOptions& options);
// Kind sequence: the use cases that read or write entities.
std::string plantuml_sequence(const Model& model, const EmitOptions& options);
// Kind er, and export --kind plantuml-er: entities, columns, relate links.
std::string plantuml_er(const Model& model, const EmitOptions& options);
// Kind event-flow: what raises and what each event triggers and drives.
std::string plantuml_event_flow(const Model& model, const EmitOptions& options);
// Kind business-area: actor to input column to use case.
std::string plantuml_business_area(const Model& model, const EmitOptions& options);
// Kind technical-area: a package per system with its APIs and entities.
std::string plantuml_technical_area(const Model& model, const EmitOptions& options);
// The two graphs as their printers above select them (the syntax's words
// reserved) and print them: a caller that also asks whether the picture is
// empty selects once.
LayeredGraph plantuml_layered_selection(const Model& model, const EmitOptions& options);
std::string plantuml_layered_text(const LayeredGraph& graph);
BoundarylessGraph plantuml_boundaryless_selection(const Model& model, const EmitOptions& options);
std::string plantuml_boundaryless_text(const BoundarylessGraph& graph);
// Kind diff: the baseline against the current model, both under `options`.
std::string render_diff_plantuml(const Model& base, const Model& current, const EmitOptions& options);

}  // namespace trovlet
