/*
 * Turns the sections chosen by select_sequence_diagram into PlantUML sequence text. The
 * participants are declared first, in one box per kind, and each section then adds a divider, an
 * opening message, its reads, its writes and, where one is due, a reply. Messages refer to
 * participants by alias, so the boxes come first to give every alias its shape and label. The
 * helpers all append to the one TextWriter that plantuml_sequence owns, so the order of calls is
 * the order of the text.
 */
#include <fmt/format.h>

#include "emit/diagram/diagram_style.h"
#include "emit/diagram/sequence_view.h"
#include "emit/plantuml/plantuml_diagrams.h"
#include "emit/plantuml/plantuml_text.h"

namespace trovlet {

namespace {

void participant_lines(TextWriter& out, std::string_view keyword, const std::vector<SequenceParticipant>& list) {
  for (const SequenceParticipant& p : list)
    out.format_line("{} \"{}\" as {}", keyword, plantuml_line_text(icon_label(p.node.kind, p.label)), p.name);
}

// A box with nothing in it is left out. The last box is also opened when needs_system alone is
// set, so that the system participant has a place even without APIs and entities.
void participant_boxes(TextWriter& out, const SequenceDiagram& diagram) {
  if (!diagram.actors.empty()) {
    out.line("box \"System Value\" #E3F2FD");
    participant_lines(out, "actor", diagram.actors);
    out.line("end box");
  }
  if (!diagram.screens.empty()) {
    out.line("box \"System Boundary\" #E0F7FA");
    participant_lines(out, "boundary", diagram.screens);
    out.line("end box");
  }
  if (diagram.needs_system || !diagram.apis.empty() || !diagram.entities.empty()) {
    out.line("box \"System\" #F3E5F5");
    if (diagram.needs_system)
      out.format_line("participant \"{} \u30B7\u30B9\u30C6\u30E0\" as {}", node_kind_icon(NodeKind::System),
                           kSequenceSystem);
    participant_lines(out, "control", diagram.apis);
    participant_lines(out, "database", diagram.entities);
    out.line("end box");
  }
}

void write_line(TextWriter& out, const SequenceWrite& write) {
  out.format_line("{} -> {} : {}", write.writer, write.entity, write_op_word(write.op));
}

// Grouped writes come first, each group closed by its own "end", and the ungrouped ones follow
// bare. The note must come straight after its message, because PlantUML attaches it to the message
// before it.
void transaction_block(TextWriter& out, const SequenceSection& section) {
  for (const SequenceGroup& group : section.groups) {
    out.format_line("group {}", transaction_group_label(group.kind));
    for (const SequenceWrite& write : group.writes) write_line(out, write);
    out.line("end");
  }
  for (const SequenceWrite& write : section.ungrouped) {
    write_line(out, write);
    if (write.unlinked) out.line("note right : FK\u975E\u9023\u7D50 \u2014 \u5225TX\uFF1FAPI\u5883\u754C\u3067\u660E\u793A\u3092");
  }
}

// A section with an API and a screen runs actor to screen to API, then the reads and writes, then
// back API to screen to actor. Each branch activates and deactivates the same participant, which
// closes the activation bar.
void section_lines(TextWriter& out, const SequenceSection& section) {
  const std::string title = plantuml_line_text(icon_label(NodeKind::UseCase, section.usecase_label));
  const std::string screen_text =
      section.screen ? plantuml_line_text(icon_label(NodeKind::Screen, section.screen->label)) : std::string();
  // The label is escaped differently here because it stands between "==" marks, while title ends a
  // message line.
  out.format_line("== {} ==", plantuml_divider_text(icon_label(NodeKind::UseCase, section.usecase_label)));
  auto reads = [&] {
    for (const auto& [reader, entity] : section.reads) out.format_line("{} -> {} : read", reader, entity);
  };
  if (section.first_api) {
    const std::string_view api = *section.first_api;
    if (section.screen) {
      out.format_line("{} -> {} : {}", section.actor, section.screen->name, title);
      out.format_line("{} -> {} : {}", section.screen->name, api, title);
    } else {
      out.format_line("{} -> {} : {}", section.actor, api, title);
    }
    out.format_line("activate {}", api);
    reads();
    transaction_block(out, section);
    if (section.screen) {
      out.format_line("{} --> {} : {}", api, section.screen->name, screen_text);
      out.format_line("{} --> {} : {}", section.screen->name, section.actor, screen_text);
    } else {
      // With no screen to show, the reply repeats the use case title.
      out.format_line("{} --> {} : {}", api, section.actor, title);
    }
    out.format_line("deactivate {}", api);
  } else {
    out.format_line("{} -> {} : {}", section.actor, kSequenceSystem, title);
    out.format_line("activate {}", kSequenceSystem);
    reads();
    transaction_block(out, section);
    // The screen takes no part in this branch as a participant: its label is only the text of the
    // reply, and without a screen no reply is drawn.
    if (section.screen) out.format_line("{} --> {} : {}", kSequenceSystem, section.actor, screen_text);
    out.format_line("deactivate {}", kSequenceSystem);
  }
  out.blank();
}

}  // namespace

std::string plantuml_sequence(const Model& model, const EmitOptions& options) {
  const SequenceDiagram diagram =
      select_sequence_diagram(model, options, plantuml_command_words(PlantUmlSyntax::Sequence));
  TextWriter out;
  // Without sections no participant is declared, and the text is a frame around one PlantUML
  // comment line.
  if (diagram.sections.empty()) {
    plantuml_begin(out, false);
    out.line("' no sequenceable usecases found");
    plantuml_end(out, true);
    return out.take();
  }
  plantuml_begin(out, true);
  out.blank();
  participant_boxes(out, diagram);
  out.blank();
  for (const SequenceSection& section : diagram.sections) section_lines(out, section);
  plantuml_end(out);
  return out.take();
}

}  // namespace trovlet
