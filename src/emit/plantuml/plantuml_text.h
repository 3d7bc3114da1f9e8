#pragma once
// What the PlantUML diagrams share: the document frame, label texts, the
// alias form, arrows and description notes.

#include <string>
#include <string_view>
#include <vector>

#include "emit/diagram/diagram_style.h"
#include "emit/diagram/graph_view.h"
#include "emit/text_writer.h"

namespace trovlet {

// "@startuml" and, for the diagrams that set one, the plain theme. The
// theme directive is guarded by the PlantUML version: versions before
// themes existed (Debian's 1.2020.2 among them) reject it as a syntax error.
void plantuml_begin(TextWriter& out, bool themed);
// "@enduml". A diagram that drew nothing first says "hide empty
// description": PlantUML then draws an empty picture, where it would
// otherwise reject the text ("Empty description") or draw its welcome page.
void plantuml_end(TextWriter& out, bool drew_nothing = false);

// Every double quote as a backslash and a double quote; nothing else changes.
std::string escape_plantuml_label(std::string_view text);
// A text that must stay on its line (a node's label, a message): each line
// break (LF, CR LF or a lone CR, all of which end a line for PlantUML) is
// written as the two characters "\n", which PlantUML shows as a line break;
// a raw one would end the line and break the diagram.
std::string plantuml_line_text(std::string_view text);
// A text written between double quotes on one line: both of the above.
std::string plantuml_quoted_line_text(std::string_view text);
// "{prefix}__{sanitised id}".
std::string plantuml_alias(std::string_view prefix, std::string_view id);

// "-->", "--" or "..>".
std::string_view plantuml_arrow(ArrowClass arrow);

// A node line: `{shape} "{icon label}" as {name}`.
void plantuml_node_line(TextWriter& out, const GraphNode& node);

// "note right of {name}", the escaped text (its line feeds kept), "end note".
void plantuml_note(TextWriter& out, const std::vector<GraphNote>& notes);

}  // namespace trovlet
