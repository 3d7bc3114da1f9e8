#pragma once
// A diagram of one model as the diagram command draws it: its text, and
// why it draws nothing, both from one selection where the kind's printer
// can lend its selection to the question.

#include <optional>
#include <string>

#include "core/model/model.h"
#include "emit/diagram/empty_diagram.h"
#include "emit/emit_options.h"

namespace trovlet {

struct DiagramDrawing {
  std::string text;
  // None when the diagram draws some element or relation.
  std::optional<std::string> empty_reason;
};

// The PlantUML text, or with `mermaid` the Mermaid text, of the kind.
DiagramDrawing diagram_drawing(const Model& model, DiagramSelection kind, bool mermaid, const EmitOptions& options);

}  // namespace trovlet
