#pragma once
// The Mermaid form of the model graph diff.

#include <string>

#include "core/model/model.h"
#include "emit/emit_options.h"

namespace trovlet {

// The diff of the baseline against the current model as a Mermaid
// flowchart: a node per changed element or unchanged end of a changed edge,
// coloured by its class, and a dotted edge per added or removed relation.
std::string render_diff_mermaid(const Model& base, const Model& current, const EmitOptions& options);

}  // namespace trovlet
