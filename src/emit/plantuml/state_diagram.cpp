/*
 * Writes a PlantUML state diagram: an arrow from [*] to each initial state, then the state
 * declarations, then the transitions with their event labels. Arrows join states by name, while
 * the quoted text of a declaration holds the icon and label, so both must use the same state.name.
 */
#include <fmt/format.h>

#include "emit/diagram/state_view.h"
#include "emit/plantuml/plantuml_diagrams.h"
#include "emit/plantuml/plantuml_text.h"

namespace trovlet {

std::string plantuml_state(const Model& model, const EmitOptions& options) {
  const StateDiagram diagram = select_state_diagram(model, options, plantuml_command_words(PlantUmlSyntax::State));
  TextWriter out;
  plantuml_begin(out, false);
  for (std::string_view state : diagram.initial) out.format_line("[*] --> {}", state);
  for (const StateNode& state : diagram.states)
    out.format_line("state \"{}\" as {}", plantuml_line_text(icon_label(NodeKind::State, state.label)),
                         state.name);
  for (const StateArrow& arrow : diagram.arrows)
    out.format_line("{} --> {} : {}", arrow.from, arrow.to,
                         plantuml_line_text(icon_label(NodeKind::Event, arrow.event_label)));
  plantuml_end(out, !diagram.has_transitions);
  return out.take();
}

}  // namespace trovlet
