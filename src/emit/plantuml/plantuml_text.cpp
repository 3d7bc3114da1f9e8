#include "emit/plantuml/plantuml_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "emit/diagram/diagram_names.h"
#include "emit/diagram/element_text.h"
#include "support/ascii_case.h"
#include "support/utf8.h"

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

// What Java's trim() takes off a line, as PlantUML does before it looks for
// a directive: every character up to the space.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Whether PlantUML reads the character at `i` wherever it stands: "%"
// starts a preprocessor function, "<" before a character a tag, "[[" a
// link, "&#" a character reference, "~" escapes what follows it, and a
// doubled "*", "/", "\"", "-", "~" or "_" is creole markup (bold, italic,
// monospace, struck, waved, underlined).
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
    case '*':
    case '/':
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

// Whether a backslash at `i` ends the text or a line of it.
bool ends_line(std::string_view text, size_t i) {
  return i + 1 == text.size() || line_break_length(text, i + 1) > 0;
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

// Whether the character at `i` is one that PlantUML's sequence and state
// diagrams take for a double quote where a name is quoted: U+201C and
// U+201D, U+00AB and U+00BB. `length` is set to its bytes.
bool reads_as_quote(std::string_view text, size_t i, size_t& length) {
  for (std::string_view quote : {"\xE2\x80\x9C", "\xE2\x80\x9D", "\xC2\xAB", "\xC2\xBB"}) {
    if (text.substr(i, quote.size()) != quote) continue;
    length = quote.size();
    return true;
  }
  return false;
}

// The "<U+XXXX>" form of the character at `i`.
std::string code_point_form(std::string_view text, size_t i) {
  return fmt::format("<U+{:04X}>", static_cast<uint32_t>(utf8_decode(text, i)));
}

// Whether a note line's first character, at its very start, is creole: a
// list ("*", "#"), a heading ("="), a table ("|") or a rule (".."). In a
// note "__" underlines too.
bool starts_creole(std::string_view line) {
  if (line.empty()) return false;
  if (std::string_view("*#=|").find(line[0]) != std::string_view::npos) return true;
  return line.size() > 1 && line[0] == '.' && line[1] == '.';
}

// Whether the line is a note's end: "end note" or "endnote" in any letter
// case with blanks around and between (those PlantUML takes, and a few
// more).
bool ends_note(std::string_view line) {
  std::string letters;
  for (char c : line) {
    if (is_blank(c)) continue;
    if (letters.size() == 7) return false;
    letters += ascii_lower(c);
  }
  return letters == "endnote";
}

// The index of the line's first character that is not blank, if any.
std::optional<size_t> first_shown(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (!is_blank(line[i])) return i;
  return std::nullopt;
}

// Whether the line's first shown character, at `i`, starts a directive, the
// diagram's end, a comment, a diagram embedded in the note ("{{" up to
// "}}"; without its end the picture is refused) or the note's end.
bool starts_command(std::string_view line, size_t i) {
  switch (line[i]) {
    case '!':
    case '@':
    case '\'': return true;
    case '/': return i + 1 < line.size() && line[i + 1] == '\'';
    case '{': return i + 1 < line.size() && line[i + 1] == '{';
    default: return ends_note(line);
  }
}

// Whether PlantUML reads the character at `i` of a text on one line: a
// backslash before "n", "t", "l", "r" or another backslash is a line break,
// a tab or a backslash, and a line of it (its start, or after a break) that
// starts creole as a note's line does is a list, heading, table or rule.
bool read_in_line(std::string_view text, size_t i, bool line_start) {
  const char c = text[i];
  if (c == '\\') return ends_line(text, i) || std::string_view("ntlr\\").find(text[i + 1]) != std::string_view::npos;
  if (line_start && starts_creole(text.substr(i))) return true;
  return read_anywhere(text, i);
}

void append_note_line(std::string& out, std::string_view line) {
  const std::optional<size_t> first = first_shown(line);
  const bool command = first && starts_command(line, *first);
  const bool creole = starts_creole(line);
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool last = i + 1 == line.size();
    size_t length = 1;
    if (std::string_view form = undrawable_form(line, i, length); !form.empty()) {
      out += form;
      i += length - 1;
    } else if ((command && i == *first) || (creole && i == 0) || read_anywhere(line, i) || (c == '\\' && last)) {
      out += plantuml_code_point(c);
    } else {
      if (c == '"') out += '\\';
      out += c;
    }
  }
}

}  // namespace

std::string plantuml_line_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool line_start = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (const size_t line_break = line_break_length(text, i)) {
      // PlantUML reads a carriage return as a line end too: CR LF, CR and LF
      // each become one line break.
      i += line_break - 1;
      out += "\\n";
      line_start = true;
      continue;
    }
    size_t length = 1;
    if (std::string_view form = undrawable_form(text, i, length); !form.empty())
      out += form;
    else if (reads_as_quote(text, i, length))
      out += code_point_form(text, i);
    else if (read_in_line(text, i, line_start))
      out += plantuml_code_point(c);
    else
      out += c;
    i += length - 1;
    line_start = false;
  }
  return out;
}

std::string plantuml_quoted_line_text(std::string_view text) { return plantuml_line_text(escape_plantuml_label(text)); }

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

std::string plantuml_note_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    const size_t line_break = i < text.size() ? line_break_length(text, i) : 1;
    if (!line_break) continue;
    append_note_line(out, text.substr(start, i - start));
    // Every line break as a line feed: PlantUML reading its standard input
    // drops a lone CR, which would join two lines of the note.
    if (i < text.size()) out += '\n';
    i += line_break - 1;
    start = i + 1;
  }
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

}  // namespace

ReservedWords plantuml_command_words(PlantUmlSyntax syntax) {
  switch (syntax) {
    case PlantUmlSyntax::Description: return {kDescriptionCommandWords, true};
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
  for (const GraphNote& note : notes) {
    out.format_line("note right of {}", note.name);
    out.line(plantuml_note_text(note.text));
    out.line("end note");
  }
}

}  // namespace trovlet
