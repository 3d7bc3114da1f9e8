#pragma once
// Whether a diagram of one model draws nothing, and why: an empty picture
// looks like a failure, so the command says what left it empty. The
// answer comes from the same selection the printers write.

#include <cstdint>
#include <optional>
#include <string>

#include "core/model/model.h"
#include "emit/diagram/boundaryless_view.h"
#include "emit/diagram/graph_view.h"
#include "emit/emit_options.h"

namespace trovlet {

// The selections of the diagram kinds drawn from one model.
enum class DiagramSelection : uint8_t {
  Layered,
  Boundaryless,
  State,
  Sequence,
  Er,
  EventFlow,
  BusinessArea,
  TechnicalArea,
};

// None when the diagram draws some element or relation; otherwise why it
// draws none, as a lower-case phrase ("the model has no transitions").
std::optional<std::string> empty_diagram_reason(const Model& model, DiagramSelection selection,
                                                const EmitOptions& options);
// The same answer for a graph already selected under `options`, so that a
// command that draws it selects once.
std::optional<std::string> empty_layered_graph_reason(const LayeredGraph& graph, const EmitOptions& options);
std::optional<std::string> empty_boundaryless_graph_reason(const BoundarylessGraph& graph,
                                                           const EmitOptions& options);

}  // namespace trovlet
