#include "emit/plantuml/plantuml_text.h"

#include <fmt/format.h>

#include "emit/diagram/diagram_names.h"

namespace trovlet {

void plantuml_begin(TextWriter& out, bool themed) {
  out.line("@startuml");
  if (!themed) return;
  out.line("!if %version() >= \"1.2021\"");
  out.line("!theme plain");
  out.line("!endif");
}

void plantuml_end(TextWriter& out, bool drew_nothing) {
  if (drew_nothing) out.line("hide empty description");
  out.line("@enduml");
}

std::string escape_plantuml_label(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string plantuml_line_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') {
      out += c;
      continue;
    }
    // PlantUML reads a carriage return as a line end too: CR LF, CR and LF
    // each become one line break.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += "\\n";
  }
  return out;
}

std::string plantuml_quoted_line_text(std::string_view text) { return plantuml_line_text(escape_plantuml_label(text)); }

std::string plantuml_alias(std::string_view prefix, std::string_view id) { return diagram_alias(prefix, id); }

std::string_view plantuml_arrow(ArrowClass arrow) {
  switch (arrow) {
    case ArrowClass::Solid:
      return "-->";
    case ArrowClass::Line:
      return "--";
    case ArrowClass::Dotted:
      return "..>";
  }
  return "-->";
}

void plantuml_node_line(TextWriter& out, const GraphNode& node) {
  out.format_line("{} \"{}\" as {}", node_kind_plantuml_shape(node.node.kind),
                       plantuml_line_text(icon_label(node.node.kind, node.label)), node.name);
}

void plantuml_note(TextWriter& out, const std::vector<GraphNote>& notes) {
  for (const GraphNote& note : notes) {
    out.format_line("note right of {}", note.name);
    out.line(escape_plantuml_label(note.text));
    out.line("end note");
  }
}

}  // namespace trovlet
