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

// Model texts are drawn literally, and none starts a line: every text is
// written after a token of the printer's own on its line (a declaration, an
// arrow, "note right of {} :", "=="), with its line breaks as PlantUML's
// "\n", so that PlantUML's preprocessor and its diagram parser, which look
// for directives ("!include"), a diagram's start or end ("@startuml"),
// comments and a note's end at a line's start, never meet one there. In the
// line, what PlantUML would evaluate, follow or format is written as its
// "<U+XXXX>" form, which it draws as that character and reads nothing into:
// "%" (a preprocessor function such as %getenv), "<" before a character (a
// tag: <img:...> reads a file or a URL), "[[" (a link), "&#" (a character
// reference), "~" before a character (an escape), every backslash, the
// doubled creole marks "**", "//", "\"\"", "--", "~~" and "__", and the "/"
// of "/'" (a comment: PlantUML's preprocessor cuts a line that ends "'/"
// from its last "/'", wherever that stands). So are the characters nobody
// sees: tabs, DEL and the C1 controls, and every format character and
// separator but the space.

// Every double quote as a backslash and a double quote; nothing else changes.
std::string escape_plantuml_label(std::string_view text);
// A text on one line (a node's label, a message, a note): each line break
// (LF, CR LF or a lone CR, all of which end a line for PlantUML, and NEL,
// LS and PS, which its patterns refuse inside one) is written as the two
// characters "\n", which PlantUML shows as a line break. Besides the forms
// above, what starts creole at the start of a line of the text (a list,
// heading, table or rule), a "{{" that starts one after any spaces (a
// diagram embedded in the text, its elements drawn into the picture), the
// quotes PlantUML's sequence and state diagrams take for a double quote
// (U+201C, U+201D, U+00AB, U+00BB) and U+2013, which PlantUML reads as a
// hyphen, go as "<U+XXXX>"; a control character other than those as its picture (its
// "<U+XXXX>" form would put a character into the SVG that XML refuses), a
// character PlantUML cannot carry into an SVG as U+FFFD.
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
// The text "<U+XXXX>" of one ASCII character.
std::string plantuml_code_point(char c);

// The diagram syntaxes of PlantUML that the printers write.
// MixedDescription: a description diagram that says allowmixing, which
// reads the class diagram's commands too.
enum class PlantUmlSyntax { Description, MixedDescription, Sequence, State, Class };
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

// "note right of {name} : {text}", the note on one line, its line breaks
// as "\n": a note of several lines would put model text at a line's start.
void plantuml_note(TextWriter& out, const std::vector<GraphNote>& notes);

}  // namespace trovlet
