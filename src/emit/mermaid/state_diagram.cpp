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
    out.format_line("state \"{}\" as {}", mermaid_quote_escaped(icon_label(NodeKind::State, state.label)),
                    state.name);
  for (const StateArrow& arrow : diagram.arrows)
    out.format_line("{} --> {} : {}", arrow.from, arrow.to,
                    mermaid_line_text(icon_label(NodeKind::Event, arrow.event_label)));
  return out.take();
}

}  // namespace trovlet
