#pragma once
// The PlantUML diagram emitters, one per diagram kind. Each returns the
// whole text; none fails.

#include <string>

#include "core/model/model.h"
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

}  // namespace trovlet
