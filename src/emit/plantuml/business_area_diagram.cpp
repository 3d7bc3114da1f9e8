/*
 * Prints the entries that select_business_area returns as one PlantUML text, one output line per
 * entry and in the order they come. An entry's kind decides whether it declares an element or
 * draws an arrow; an arrow names its two ends by alias and target.
 */
#include <fmt/format.h>

#include "emit/diagram/business_area_view.h"
#include "emit/plantuml/plantuml_diagrams.h"
#include "emit/plantuml/plantuml_text.h"

namespace trovlet {

std::string plantuml_business_area(const Model& model, const EmitOptions& options) {
  const BusinessAreaDiagram diagram = select_business_area(model, options);
  TextWriter out;
  plantuml_begin(out, true);
  out.line("left to right direction");
  out.blank();
  // Shared by the three declaring kinds: the label stands between double quotes, so its own quotes
  // are escaped.
  auto node = [&](std::string_view shape, const BusinessAreaLine& line) {
    out.line(fmt::format("{} \"{}\" as {}", shape, plantuml_quoted_line_text(line.text), line.alias));
  };
  for (const BusinessAreaLine& line : diagram.lines) {
    switch (line.kind) {
      case BusinessAreaLineKind::Actor: node("actor", line); break;
      case BusinessAreaLineKind::Input: node("rectangle", line); break;
      case BusinessAreaLineKind::UseCase: node("usecase", line); break;
      case BusinessAreaLineKind::ActorToInput: out.line(fmt::format("{} --> {}", line.alias, line.target)); break;
      case BusinessAreaLineKind::InputToUseCase:
        out.line(fmt::format("{} --> {} : {}", line.alias, line.target, line.text));
        break;
    }
  }
  plantuml_end(out);
  return out.take();
}

}  // namespace trovlet
