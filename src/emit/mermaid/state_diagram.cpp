/*
 * Writes the states and transitions picked by select_state_diagram as a Mermaid state diagram:
 * initial arrows, declarations, then transitions, which refer to states by name.
 */
#include "emit/diagram/state_view.h"
#include "emit/mermaid/mermaid_diagrams.h"
#include "emit/mermaid/mermaid_text.h"
#include "emit/text_writer.h"

namespace trovlet {

std::string mermaid_state(const Model& model, const EmitOptions& options) {
  const StateDiagram diagram = select_state_diagram(model, options, mermaid_keywords(MermaidSyntax::StateDiagram));
  TextWriter out;
  out.line("stateDiagram-v2");
  out.indent();
  for (std::string_view state : diagram.initial) out.format_line("[*] --> {}", state);
  for (const StateNode& state : diagram.states)
    out.format_line("state \"{}\" as {}", mermaid_state_label(icon_label(NodeKind::State, state.label)),
                    state.name);
  // All loops must be noted before the first take, which joins only the labels added so far and
  // answers once per state.
  MermaidLoops loops;
  for (const StateArrow& arrow : diagram.arrows)
    if (arrow.from == arrow.to) loops.add(arrow.from, mermaid_line_text(icon_label(NodeKind::Event, arrow.event_label)));
  for (const StateArrow& arrow : diagram.arrows) {
    if (arrow.from != arrow.to) {
      out.format_line("{} --> {} : {}", arrow.from, arrow.to,
                      mermaid_line_text(icon_label(NodeKind::Event, arrow.event_label)));
    } else if (std::optional<std::string> labels = loops.take(arrow.from)) {
      // Already escaped when added; escaping again would turn the joining break tags into visible
      // text. Later loops of the state get nothing from take and write no line.
      out.format_line("{} --> {} : {}", arrow.from, arrow.to, *labels);
    }
  }
  return out.take();
}

}  // namespace trovlet
