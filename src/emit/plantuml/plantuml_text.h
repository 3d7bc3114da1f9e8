#pragma once
// What the PlantUML diagrams share: the document frame, label texts, the
// alias form, arrows and description notes.

#include <string>
#include <string_view>
#include <vector>

#include "emit/diagram/diagram_names.h"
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

// Model texts are drawn literally: PlantUML reads its preprocessor and
// its markup in every text it is given, so what it would evaluate, follow
// or format is written as its "<U+XXXX>" form, which it draws as that
// character and reads nothing into. In every text: "%" (a preprocessor
// function such as %getenv), "<" before a character (a tag: <img:...>
// reads a file or a URL), "[[" (a link), "&#" (a character reference), "~"
// before a character (an escape) and the doubled creole marks "**", "//",
// "\"\"", "--", "~~" and "__".

// Every double quote as a backslash and a double quote; nothing else changes.
std::string escape_plantuml_label(std::string_view text);
// A text that must stay on its line (a node's label, a message): each line
// break (LF, CR LF or a lone CR, all of which end a line for PlantUML, and
// NEL, LS and PS, which its patterns refuse inside one) is written as the
// two characters "\n", which PlantUML shows as a line break; a raw one
// would end the line and break the diagram. A backslash that ends the text
// or a line of it is escaped too: at the end of a line PlantUML joins the
// next line to it, an arrow's label swallowing the next arrow; so is one
// before "n", "t", "l", "r" or a backslash (PlantUML's escapes), and what
// starts creole at the start of a line of the text, as in a note. The
// quotes PlantUML's sequence and state diagrams take for a double quote
// (U+201C, U+201D, U+00AB, U+00BB) go as their "<U+XXXX>" forms; a control
// character as its picture, a character PlantUML cannot carry into an SVG
// as U+FFFD.
std::string plantuml_line_text(std::string_view text);
// A text written between double quotes on one line: both of the above.
std::string plantuml_quoted_line_text(std::string_view text);
// A sequence diagram's divider ("== {} =="): as `plantuml_line_text`, and
// every "@" as "<U+0040>": PlantUML refuses a divider whose text starts
// with "@start".
std::string plantuml_divider_text(std::string_view text);
// An entity's title in a class diagram, as `plantuml_line_text`; a title
// that would end with a "<U+XXXX>" form ends with "&#N;" instead (a
// backslash with "\\"), since PlantUML reads a trailing "<...>" of a class
// name as a generic type.
std::string plantuml_entity_title_text(std::string_view text);
// A text written as lines of their own (a note's body), its line breaks
// kept: besides the escapes of every text, a line must not start a
// directive ("!include", "!define"), a diagram's end ("@enduml"), a
// comment (a "'" or "/'" first) or an embedded diagram ("{{"), end the
// note ("end note", "endnote"), or end with a backslash (which joins it to
// the next line, the note's end included); nor start a list, heading, table
// or rule ("*", "#", "=", "|", ".." first). Each line break (CR LF, a lone
// CR, NEL, LS and PS too) is written as a line feed. Double quotes are
// escaped as by `escape_plantuml_label`; characters no picture can hold go
// as in `plantuml_line_text`.
std::string plantuml_note_text(std::string_view text);
// The text "<U+XXXX>" of one ASCII character.
std::string plantuml_code_point(char c);

// The diagram syntaxes of PlantUML that the printers write.
enum class PlantUmlSyntax { Description, Sequence, State, Class };
// The words PlantUML reads, in any letter case, as a command when a line
// starts with them: an arrow from an element so named would become the
// picture's title (or header, footer, ...) or vanish, and no edge be drawn.
// Elements so named go by their alias.
ReservedWords plantuml_command_words(PlantUmlSyntax syntax);
// "{prefix}__{sanitised id}".
std::string plantuml_alias(std::string_view prefix, std::string_view id);

// "-->", "--" or "..>".
std::string_view plantuml_arrow(ArrowClass arrow);

// A node line: `{shape} "{icon label}" as {name}`.
void plantuml_node_line(TextWriter& out, const GraphNode& node);

// "note right of {name}", the escaped text (each line break a line feed), "end note".
void plantuml_note(TextWriter& out, const std::vector<GraphNote>& notes);

}  // namespace trovlet
