#include "emit/plantuml/plantuml_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "emit/diagram/diagram_names.h"
#include "emit/diagram/element_text.h"
#include "support/utf8.h"
#include "support/white_space.h"

namespace trovlet {

void plantuml_begin(TextWriter& out, bool themed) {
  out.line("@startuml");
  if (!themed) return;
  out.line("!if %version() >= \"1.2021\"");
  out.line("!theme plain");
  out.line("!endif");
}

void plantuml_end(TextWriter& out, bool drew_nothing) {
  if (drew_nothing) out.line("hide empty description");
  out.line("@enduml");
}

std::string escape_plantuml_label(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string plantuml_code_point(char c) { return fmt::format("<U+{:04X}>", static_cast<unsigned char>(c)); }

namespace {

// A control character or the space.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Whether PlantUML reads the character at `i` wherever it stands: "%"
// starts a preprocessor function, "<" before a character a tag, "[[" a
// link, "&#" a character reference, "~" escapes what follows it, a
// doubled "*", "/", "\"", "-", "~" or "_" is creole markup (bold, italic,
// monospace, struck, waved, underlined), and "/'" opens a comment: a line
// that ends "'/" loses everything from its last "/'" on.
bool read_anywhere(std::string_view text, size_t i) {
  const char c = text[i];
  if (c == '%') return true;
  if (i + 1 == text.size()) return false;
  const char next = text[i + 1];
  switch (c) {
    case '<': return !is_blank(next);
    case '[': return next == '[';
    case '&': return next == '#';
    case '~': return true;
    case '/': return next == c || next == '\'';
    case '*':
    case '"':
    case '-':
    case '_': return next == c;
    default: return false;
  }
}

// The length of the line break at `i` (CR LF is one), 0 for none. Besides
// LF and CR, NEL, LS and PS (U+0085, U+2028, U+2029): PlantUML's patterns
// take none of them inside a line, so a line holding one is refused.
size_t line_break_length(std::string_view text, size_t i) {
  if (text[i] == '\n') return 1;
  if (text[i] == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
  if (text.substr(i, 2) == "\xC2\x85") return 2;
  if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") return 3;
  return 0;
}

// The form of a character at `i` that PlantUML cannot draw as it is, empty
// for any other; `length` is set to its bytes. Besides what no diagram
// carries, the characters of U+100000 to U+10FFFF, which PlantUML 1.2020
// writes into its SVG as bytes that are no UTF-8, go as U+FFFD.
std::string_view undrawable_form(std::string_view text, size_t i, size_t& length) {
  if (std::string_view form = undrawable_character_form(text, i, length); !form.empty()) return form;
  if (text[i] == '\xF4' && i + 3 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xF0) == 0x80) {
    length = 4;
    return "\xEF\xBF\xBD";
  }
  return {};
}

// The "<U+XXXX>" form of the character at `i`.
std::string code_point_form(std::string_view text, size_t i) {
  return fmt::format("<U+{:04X}>", static_cast<uint32_t>(utf8_decode(text, i)));
}

// Whether a line of a text, at its very start, starts creole: a list ("*",
// "#"), a heading ("="), a table ("|") or a rule ("..").
bool starts_creole(std::string_view line) {
  if (line.empty()) return false;
  if (std::string_view("*#=|").find(line[0]) != std::string_view::npos) return true;
  return line.size() > 1 && line[0] == '.' && line[1] == '.';
}

// Whether the character at `i` is written as its "<U+XXXX>" form so that it
// shows, and shows as itself: the tab, DEL and the C1 controls, every
// format character and separator but the space (U+FEFF, U+00A0, U+200B,
// U+2007, U+3000, ...: readers skip or trim them, a person sees nothing),
// the quotes PlantUML's sequence and state diagrams take for a double quote
// where a name is quoted (U+201C, U+201D, U+00AB, U+00BB), and U+2013,
// which PlantUML's reader turns into a hyphen anywhere (two make a struck
// text, or an arrow). `length` is set to its bytes.
bool coded_character(std::string_view text, size_t i, size_t& length) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return lead == '\t' || lead == 0x7F;
  size_t next = i;
  const char32_t c = utf8_decode(text, next);
  length = next - i;
  return (c >= 0x80 && c <= 0x9F) || is_format_or_separator(c) || c == 0x201C || c == 0x201D || c == 0xAB ||
         c == 0xBB || c == 0x2013;
}

// Where the character at `i` stands in its line of the text: at the line's
// start, or after nothing but spaces.
enum class LinePlace { Start, Indent, Inside };

// Whether PlantUML reads the character at `i` of a text: a backslash is an
// escape, read differently in each place (a note drops it and the next
// character, a name inside a package reads "\\n" as a break); a line of
// the text (its start, or after a break) that starts creole is a list,
// heading, table or rule; and a line that starts "{{" after any spaces
// embeds a diagram, whose elements and arrows PlantUML draws into the
// label.
bool read_in_line(std::string_view text, size_t i, LinePlace place) {
  if (text[i] == '\\') return true;
  if (place == LinePlace::Start && starts_creole(text.substr(i))) return true;
  if (place != LinePlace::Inside && text.substr(i, 2) == "{{") return true;
  return read_anywhere(text, i);
}

}  // namespace

std::string plantuml_line_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  LinePlace place = LinePlace::Start;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (const size_t line_break = line_break_length(text, i)) {
      // PlantUML reads a carriage return as a line end too: CR LF, CR and LF
      // each become one line break.
      i += line_break - 1;
      out += "\\n";
      place = LinePlace::Start;
      continue;
    }
    size_t length = 1;
    if (std::string_view form = undrawable_form(text, i, length); !form.empty())
      out += form;
    else if (coded_character(text, i, length))
      out += code_point_form(text, i);
    else if (read_in_line(text, i, place))
      out += plantuml_code_point(c);
    else
      out.append(text, i, length);
    i += length - 1;
    place = c == ' ' && place != LinePlace::Inside ? LinePlace::Indent : LinePlace::Inside;
  }
  return out;
}

// Quotes escaped last: the backslash of "\"" is the printer's own.
std::string plantuml_quoted_line_text(std::string_view text) { return escape_plantuml_label(plantuml_line_text(text)); }

std::string plantuml_entity_title_text(std::string_view text) {
  std::string out = plantuml_line_text(text);
  if (text.empty() || text.back() == '>' || out.back() != '>') return out;
  // The last character was written as "<U+XXXX>". PlantUML puts a
  // character reference through a regular-expression replacement, which
  // fails on a backslash: that one goes as PlantUML's own escape, "\\".
  const size_t form = out.rfind('<');
  const uint32_t code = static_cast<uint32_t>(std::stoul(out.substr(form + 3, out.size() - form - 4), nullptr, 16));
  out.replace(form, std::string::npos, code == '\\' ? std::string("\\\\") : fmt::format("&#{};", code));
  return out;
}

std::string plantuml_divider_text(std::string_view text) {
  std::string out;
  for (char c : plantuml_line_text(text)) {
    if (c == '@')
      out += plantuml_code_point(c);
    else
      out += c;
  }
  return out;
}

std::string plantuml_alias(std::string_view prefix, std::string_view id) { return diagram_alias(prefix, id); }

namespace {

// Probed with Debian's PlantUML 1.2020: each word, in any letter case, then
// a space and an arrow as the printers write it, loses the arrow.
constexpr std::array<std::string_view, 6> kDescriptionCommandWords = {"caption", "footer", "header", "mainframe",
                                                                      "sprite", "title"};
constexpr std::array<std::string_view, 5> kSequenceCommandWords = {"caption", "footer", "header", "mainframe",
                                                                   "title"};
// In state and class diagrams the line is read as a command to remove (or
// restore) elements.
constexpr std::array<std::string_view, 2> kRemoveCommandWords = {"remove", "restore"};

template <size_t A, size_t B>
constexpr std::array<std::string_view, A + B> concatenated(const std::array<std::string_view, A>& a,
                                                           const std::array<std::string_view, B>& b) {
  std::array<std::string_view, A + B> out{};
  for (size_t i = 0; i < A; ++i) out[i] = a[i];
  for (size_t i = 0; i < B; ++i) out[A + i] = b[i];
  return out;
}
// allowmixing: the description diagram's words and the class diagram's.
constexpr auto kMixedDescriptionCommandWords = concatenated(kDescriptionCommandWords, kRemoveCommandWords);

}  // namespace

ReservedWords plantuml_command_words(PlantUmlSyntax syntax) {
  switch (syntax) {
    case PlantUmlSyntax::Description: return {kDescriptionCommandWords, true};
    case PlantUmlSyntax::MixedDescription: return {kMixedDescriptionCommandWords, true};
    case PlantUmlSyntax::Sequence: return {kSequenceCommandWords, true};
    case PlantUmlSyntax::State:
    case PlantUmlSyntax::Class: return {kRemoveCommandWords, true};
  }
  return {};
}

std::string_view plantuml_arrow(ArrowClass arrow) {
  switch (arrow) {
    case ArrowClass::Solid:
      return "-->";
    case ArrowClass::Line:
      return "--";
    case ArrowClass::Dotted:
      return "..>";
  }
  return "-->";
}

void plantuml_node_line(TextWriter& out, const GraphNode& node) {
  out.format_line("{} \"{}\" as {}", node_kind_plantuml_shape(node.node.kind),
                       plantuml_line_text(icon_label(node.node.kind, node.label)), node.name);
}

void plantuml_note(TextWriter& out, const std::vector<GraphNote>& notes) {
  for (const GraphNote& note : notes) out.format_line("note right of {} : {}", note.name, plantuml_line_text(note.text));
}

}  // namespace trovlet
