#pragma once
// The Mermaid diagram emitters, one per diagram kind but the diff. Each
// prints the selection its PlantUML twin makes and returns the whole text;
// none fails.

#include <string>

#include "core/model/model.h"
#include "emit/emit_options.h"

namespace trovlet {

// Kind trov: the layered graph.
std::string mermaid_layered_graph(const Model& model, const EmitOptions& options);
// Kind boundaryless-graph.
std::string mermaid_boundaryless_graph(const Model& model, const EmitOptions& options);
// Kind state: the transitions table.
std::string mermaid_state(const Model& model, const EmitOptions& options);
// Kind sequence: the use cases that read or write entities.
std::string mermaid_sequence(const Model& model, const EmitOptions& options);

}  // namespace trovlet
