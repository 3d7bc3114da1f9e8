/*
 * Turns the model into the text of a Mermaid sequence diagram. The view chosen by
 * select_sequence_diagram is written from top to bottom into one TextWriter: first the boxes of
 * participants, then a block of notes and messages per section. Messages refer to participants by
 * name, so the boxes come first: Mermaid would otherwise create a participant at its first
 * mention, outside its box. Labels from the model go through mermaid_sequence_text, while names
 * and fixed texts are written as they are.
 */
#include "emit/diagram/diagram_style.h"
#include "emit/diagram/sequence_view.h"
#include "emit/mermaid/mermaid_diagrams.h"
#include "emit/mermaid/mermaid_text.h"
#include "emit/text_writer.h"

namespace trovlet {

namespace {

// Written without escaping, so it must hold no "#", ";" or line break.
constexpr std::string_view kUnlinkedNote =
    "FK\u975E\u9023\u7D50 \u2014 \u5225TX\uFF1FAPI\u5883\u754C\u3067\u660E\u793A\u3092";

void mermaid_participant_lines(TextWriter& out, std::string_view keyword,
                               const std::vector<SequenceParticipant>& list) {
  for (const SequenceParticipant& p : list)
    out.format_line("{} {} as {}", keyword, p.name, mermaid_sequence_text(icon_label(p.node.kind, p.label)));
}

void mermaid_participant_boxes(TextWriter& out, const SequenceDiagram& diagram) {
  auto box = [&](std::string_view title, auto lines) {
    out.format_line("box {}", title);
    out.indent();
    lines();
    out.dedent();
    out.line("end");
  };
  if (!diagram.actors.empty()) box("System Value", [&] { mermaid_participant_lines(out, "actor", diagram.actors); });
  if (!diagram.screens.empty())
    box("System Boundary", [&] { mermaid_participant_lines(out, "participant", diagram.screens); });
  // Mermaid places participants from left to right as declared: System, then the APIs, then the
  // entities.
  if (diagram.needs_system || !diagram.apis.empty() || !diagram.entities.empty()) {
    box("System", [&] {
      if (diagram.needs_system)
        out.format_line("participant {} as {} \u30B7\u30B9\u30C6\u30E0", kSequenceSystem,
                        node_kind_icon(NodeKind::System));
      mermaid_participant_lines(out, "participant", diagram.apis);
      mermaid_participant_lines(out, "participant", diagram.entities);
    });
  }
}

// The participants every section's note spans: the first actor, and the
// last entity, API or screen; System where there is none.
struct NoteSpan {
  std::string_view first = kSequenceSystem;
  std::string_view last = kSequenceSystem;
};

NoteSpan note_span(const SequenceDiagram& diagram) {
  NoteSpan span;
  if (!diagram.actors.empty()) span.first = diagram.actors.front().name;
  // The first list that isn't empty decides: with two screens, one API and no entity, the note
  // ends at the API.
  for (const std::vector<SequenceParticipant>* list : {&diagram.entities, &diagram.apis, &diagram.screens}) {
    if (list->empty()) continue;
    span.last = list->back().name;
    break;
  }
  return span;
}

// `noted` only places the groups' notes; each message starts from its own writer.
void mermaid_transaction_block(TextWriter& out, const SequenceSection& section, std::string_view noted) {
  for (const SequenceGroup& group : section.groups) {
    out.line("rect rgb(245,245,245)");
    out.indent();
    out.format_line("Note right of {}: {}", noted, transaction_group_label(group.kind));
    for (const SequenceWrite& write : group.writes)
      out.format_line("{}->>{}: {}", write.writer, write.entity, write_op_word(write.op));
    out.dedent();
    out.line("end");
  }
  for (const SequenceWrite& write : section.ungrouped) {
    out.format_line("{}->>{}: {}", write.writer, write.entity, write_op_word(write.op));
    // A note stands where the text has it, so this one directly follows its write.
    if (write.unlinked) out.format_line("Note right of {}: {}", write.writer, kUnlinkedNote);
  }
}

void mermaid_section_lines(TextWriter& out, const SequenceSection& section, const NoteSpan& span) {
  const std::string title = mermaid_sequence_text(icon_label(NodeKind::UseCase, section.usecase_label));
  const std::string screen_text =
      section.screen ? mermaid_sequence_text(icon_label(NodeKind::Screen, section.screen->label)) : std::string();
  if (span.first == span.last)
    out.format_line("Note over {}: {}", span.first, title);
  else
    out.format_line("Note over {},{}: {}", span.first, span.last, title);
  // Stands for the called side throughout the section: activation, transaction notes and reply.
  const std::string_view api = section.first_api.value_or(kSequenceSystem);
  // A screen passes the call on only where there is an API: actor, screen, API. Without an API the
  // actor calls System directly, even if the section has a screen.
  if (section.first_api) {
    if (section.screen) {
      out.format_line("{}->>{}: {}", section.actor, section.screen->name, title);
      out.format_line("{}->>{}: {}", section.screen->name, api, title);
    } else {
      out.format_line("{}->>{}: {}", section.actor, api, title);
    }
  } else {
    // The call to System has no arrowhead.
    out.format_line("{}->{}: {}", section.actor, api, title);
  }
  // Reads, writes and the reply fall between activate and deactivate, which must name the same
  // participant: Mermaid rejects deactivating one that is not active.
  out.format_line("activate {}", api);
  for (const auto& [reader, entity] : section.reads) out.format_line("{}->>{}: read", reader, entity);
  mermaid_transaction_block(out, section, api);
  // The reply retraces the call: API to screen to actor, both labelled with the screen. With a
  // screen but no API, System answers the actor in one step; with neither, there is no reply.
  if (section.screen) {
    if (section.first_api) out.format_line("{}-->>{}: {}", api, section.screen->name, screen_text);
    const std::string_view from = section.first_api ? section.screen->name : api;
    out.format_line("{}-->>{}: {}", from, section.actor, screen_text);
  } else if (section.first_api) {
    out.format_line("{}-->>{}: {}", api, section.actor, title);
  }
  out.format_line("deactivate {}", api);
}

}  // namespace

std::string mermaid_sequence(const Model& model, const EmitOptions& options) {
  const SequenceDiagram diagram =
      select_sequence_diagram(model, options, mermaid_keywords(MermaidSyntax::SequenceDiagram));
  TextWriter out;
  out.line("sequenceDiagram");
  // The header is still written, followed by a Mermaid comment.
  if (diagram.sections.empty()) {
    out.line("%% no sequenceable usecases found");
    return out.take();
  }
  out.indent();
  mermaid_participant_boxes(out, diagram);
  out.blank();
  // Taken from the whole diagram, so the title notes of all sections span the same participants.
  const NoteSpan span = note_span(diagram);
  for (size_t i = 0; i < diagram.sections.size(); ++i) {
    if (i > 0) out.blank();
    mermaid_section_lines(out, diagram.sections[i], span);
  }
  return out.take();
}

}  // namespace trovlet
