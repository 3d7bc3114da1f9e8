#pragma once
// Whether a diagram of one model draws nothing, and why: an empty picture
// looks like a failure, so the command says what left it empty. The
// answer comes from the same selection the printers write.

#include <cstdint>
#include <optional>
#include <string>

#include "core/model/model.h"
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

}  // namespace trovlet
