#include <fmt/format.h>

#include "emit/diagram/technical_area_view.h"
#include "emit/plantuml/plantuml_diagrams.h"
#include "emit/plantuml/plantuml_text.h"

namespace trovlet {

std::string plantuml_technical_area(const Model& model, const EmitOptions& options) {
  const TechnicalAreaDiagram diagram = select_technical_area(model, options);
  TextWriter out;
  plantuml_begin(out, true);
  out.line("left to right direction");
  out.blank();
  for (const TechnicalAreaSystem& system : diagram.systems) {
    // Named by its alias: PlantUML would merge two packages of one title
    // into one box, two systems drawn as one.
    // An empty title makes the package a class diagram's, which refuses
    // the API and entity lines: a space stands for it.
    const std::string title = system.label.empty() ? " " : plantuml_quoted_line_text(system.label);
    out.line(fmt::format("package \"{}\" as {} {{", title, system.alias));
    out.indent();
    for (const TechnicalAreaNode& api : system.apis)
      out.line(fmt::format("control \"{}\" as {}", plantuml_quoted_line_text(api.text), api.alias));
    for (const TechnicalAreaNode& entity : system.entities)
      out.line(fmt::format("database \"{}\" as {}", plantuml_quoted_line_text(entity.text), entity.alias));
    out.dedent();
    out.line("}");
    out.blank();
    for (const TechnicalAreaEdge& edge : system.edges)
      out.line(fmt::format("{} ..> {} : {}", system.apis[edge.api].alias, system.entities[edge.entity].alias,
                           edge_kind_label(edge.kind)));
  }
  plantuml_end(out);
  return out.take();
}

}  // namespace trovlet
