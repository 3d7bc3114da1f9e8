#include "emit/mermaid/mermaid_text.h"

#include <algorithm>
#include <array>

#include "emit/diagram/element_text.h"
#include "support/ascii_case.h"
#include "support/utf8.h"
#include "support/white_space.h"

namespace trovlet {

namespace {

// Each list holds the words the syntax's parser refused as an element name
// (Mermaid 11); the state, sequence and ER lexers match them in any case.
// "_self", "_blank", "_parent" and "_top" are a flowchart link's targets;
// "accDescr" before a rhombus's "{" opens the picture's description.
constexpr std::array<std::string_view, 18> kFlowchartKeywords = {
    "accDescr", "accTitle", "call", "class", "classDef", "click", "end", "flowchart", "graph", "href",
    "interpolate", "linkStyle", "style", "subgraph", "_self", "_blank", "_parent", "_top",
};
constexpr std::array<std::string_view, 13> kStateKeywords = {
    "accDescr", "accTitle", "as", "class", "classDef", "click", "default", "href", "note", "scale",
    "state", "stateDiagram", "style",
};
constexpr std::array<std::string_view, 31> kSequenceKeywords = {
    "accDescr", "accTitle", "activate", "actor",    "alt",        "and",        "autonumber", "box",
    "break",    "create",   "critical", "deactivate", "destroy",  "details",    "else",       "end",
    "link",     "links",    "loop",     "note",     "off",        "opt",        "option",     "over",
    "par",      "par_over", "participant", "properties", "rect",  "sequenceDiagram", "title",
};
constexpr std::array<std::string_view, 11> kErKeywords = {
    "accDescr", "accTitle", "class", "classDef", "end", "erDiagram", "many", "one", "style", "subgraph", "to",
};

// The names of Object.prototype: the flowchart and the state diagram keep
// their nodes in plain objects, where such a name finds the prototype's
// member and the renderer throws. Matched in this letter case alone.
constexpr std::array<std::string_view, 12> kObjectPrototypeNames = {
    "__defineGetter__", "__defineSetter__", "__lookupGetter__", "__lookupSetter__", "__proto__",
    "constructor",      "hasOwnProperty",   "isPrototypeOf",    "propertyIsEnumerable", "toLocaleString",
    "toString",         "valueOf",
};

// A state declaration ending in a name that ends so would be read with the
// next line, when it starts "TB", "LR", ..., as a direction statement.
constexpr std::array<std::string_view, 1> kLineJoiningEndings = {"direction"};

// What a place reads besides the markup every text is kept from.
enum Escape : unsigned {
  kQuote = 1,          // '"' ends a quoted label
  kStatementEnd = 2,   // ';' ends a statement
  kLineBreaks = 4,     // LF, CR LF and a lone CR end the line: "<br/>"
  kLineFeeds = 8,      // LF and CR LF as "<br/>", a lone CR kept (descriptions)
  kMarkdown = 16,      // '*' and '_' make emphasis
  kHtml = 32,          // drawn as HTML, which reads "$$" and "fa:fa-" after the codes
  // Read as markdown, where a tag in the label makes Mermaid decode the
  // codes before the markdown is read: what parts "$$" and "fa:fa-" is a
  // code, not an empty span.
  kNoTags = 64,
  kColonRuns = 128,    // "::" ends the label's statement
  // A line holding "direction" and a direction ("TB", "LR", ...) is read
  // as a direction statement, whatever else it holds.
  kDirection = 256,
};

bool uses_spans(unsigned escapes) { return (escapes & kHtml) && !(escapes & kNoTags); }

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Whether the underscore run around `i` stands between two letters or
// digits: a word's own underscores, which make no emphasis.
bool inside_word(std::string_view text, size_t i) {
  size_t begin = i;
  while (begin > 0 && text[begin - 1] == '_') --begin;
  size_t end = i;
  while (end < text.size() && text[end] == '_') ++end;
  return begin > 0 && end < text.size() && is_ascii_alnum(text[begin - 1]) && is_ascii_alnum(text[end]);
}

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// How the character at `i` is written, or empty where it stays itself.
std::string_view code_of(std::string_view text, size_t i, unsigned escapes) {
  switch (text[i]) {
    case '#': return "#35;";
    case '%': return "#37;";
    case '&': return "#38;";
    case '<': return "#60;";
    case '>': return "#62;";
    case '`': return "#96;";
    case '\\':
      // "\n" is a line break in an HTML label, read after the codes.
      return (uses_spans(escapes) && i + 1 < text.size() && text[i + 1] == 'n') ? "#92;<span></span>" : "#92;";
    case '$':
      // "$$" opens and closes a formula. An HTML label may read it after
      // its entity codes, so there an empty span keeps the two apart.
      if (i > 0 && text[i - 1] == '$') return uses_spans(escapes) ? "<span></span>$" : "#36;";
      if (!uses_spans(escapes) && i + 1 < text.size() && text[i + 1] == '$') return "#36;";
      return {};
    case '"': return (escapes & kQuote) ? "#quot;" : "";
    case ';': return (escapes & kStatementEnd) ? "#59;" : "";
    case '*': return (escapes & kMarkdown) ? "#42;" : "";
    case '\n': return (escapes & (kLineBreaks | kLineFeeds)) ? "<br/>" : "";
    case '\r': return (escapes & kLineBreaks) ? "<br/>" : "";
    default: return {};
  }
}

// Whether a ':' at `i` must be a code: Mermaid, taking "style ...:...#...;"
// for a style, drops the last ";" of a line where a ':' runs up to a '#'
// without a space, which would break the code after it.
bool colon_needs_code(std::string_view text, size_t i, unsigned escapes) {
  for (size_t j = i + 1; j < text.size() && !is_ascii_space(text[j]); ++j) {
    if (text[j] == '#' || code_of(text, j, escapes).starts_with('#')) return true;
    if (text[j] == '_' && (escapes & kMarkdown) && !inside_word(text, j)) return true;
  }
  return false;
}

// The length of the white space JavaScript's "\s" takes at `i`, 0 for none:
// Unicode's white space but NEL, and the byte-order mark.
size_t js_space_length(std::string_view text, size_t i) {
  size_t next = i;
  const char32_t c = utf8_decode(text, next);
  return (c != 0x85 && is_white_space(c)) || c == 0xFEFF ? next - i : 0;
}

// Whether the character at `i` is the last of a "direction" (in any letter
// case) that white space and a direction follow ("TB", "BT", "LR", "RL",
// and the flowchart's "TD"): Mermaid's flowchart, state and ER lexers read
// the whole line as a direction statement then, and the node or edge on it
// is lost. A text that runs to the end of its line (`at_line_end`) may end
// with "direction": the next line, whose start is white space, follows it.
bool ends_direction_statement(std::string_view text, size_t i, bool at_line_end) {
  constexpr std::string_view kWord = "direction";
  if (i + 1 < kWord.size() || ascii_lowered(text.substr(i + 1 - kWord.size(), kWord.size())) != kWord) return false;
  size_t at = i + 1;
  size_t space = 0;
  while (at < text.size() && (space = js_space_length(text, at)) > 0) at += space;
  if (at == text.size()) return at_line_end;
  if (at == i + 1 || at + 2 > text.size()) return false;
  const std::string direction = ascii_lowered(text.substr(at, 2));
  return direction == "tb" || direction == "bt" || direction == "lr" || direction == "rl" || direction == "td";
}

// Whether the ':' at `i` stands next to another.
bool in_colon_run(std::string_view text, size_t i) {
  return (i > 0 && text[i - 1] == ':') || (i + 1 < text.size() && text[i + 1] == ':');
}

std::string escaped(std::string_view text, unsigned escapes) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    size_t length = 1;
    if (std::string_view form = undrawable_character_form(text, i, length); !form.empty()) {
      out += form;
      i += length - 1;
    } else if ((escapes & kDirection) && ends_direction_statement(text, i, escapes & kStatementEnd)) {
      out += c == 'N' ? "#78;" : "#110;";
    } else if (c == '_' && (escapes & kMarkdown)) {
      // A run of underscores inside a word is no emphasis: kept.
      out += inside_word(text, i) ? std::string_view("_") : std::string_view("#95;");
    } else if (c == '\r' && ((escapes & kLineBreaks) || ((escapes & kLineFeeds) && text.substr(i + 1, 1) == "\n"))) {
      // CR LF is one break: Mermaid draws a CR as a break of its own.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "<br/>";
    } else if (c == ':') {
      // "fa:fa-car", "fab:fa-x", ... is an icon in an HTML label, read after
      // its entity codes: an empty span parts it, or the colon's code.
      const bool icon = (escapes & kHtml) && text.substr(i + 1, 3) == "fa-";
      const bool code = colon_needs_code(text, i, escapes) || (icon && !uses_spans(escapes)) ||
                        ((escapes & kColonRuns) && in_colon_run(text, i));
      out += code ? std::string_view("#58;") : std::string_view(":");
      if (icon && uses_spans(escapes)) out += "<span></span>";
    } else if (std::string_view code = code_of(text, i, escapes); !code.empty()) {
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string mermaid_quote_escaped(std::string_view text) { return escaped(text, kQuote | kHtml | kDirection); }

std::string mermaid_quoted_label(std::string_view text) {
  std::string out = "\"";
  out += mermaid_quote_escaped(text);
  out += '"';
  return out;
}

std::string mermaid_description_text(std::string_view text) {
  return escaped(text, kQuote | kLineFeeds | kHtml | kDirection);
}

std::string mermaid_state_label(std::string_view text) {
  return escaped(text, kQuote | kMarkdown | kHtml | kNoTags | kDirection);
}

std::string mermaid_line_text(std::string_view text) {
  return escaped(text, kStatementEnd | kLineBreaks | kMarkdown | kHtml | kColonRuns | kDirection);
}

bool mermaid_reads_as_emphasis(std::string_view name) {
  if (name.size() < 3 || name.front() != '_' || name.back() != '_') return false;
  return std::any_of(name.begin(), name.end(), [](char c) { return is_ascii_alnum(c); });
}

std::string mermaid_sequence_text(std::string_view text) { return escaped(text, kStatementEnd | kLineBreaks); }

void MermaidLoops::add(std::string_view node, std::string label) {
  loops_[std::string(node)].labels.push_back(std::move(label));
}

size_t MermaidLoops::count(std::string_view node) const {
  auto found = loops_.find(node);
  return found == loops_.end() ? 0 : found->second.labels.size();
}

std::optional<std::string> MermaidLoops::take(std::string_view node, std::string_view separator) {
  auto found = loops_.find(node);
  if (found == loops_.end() || found->second.taken) return std::nullopt;
  found->second.taken = true;
  std::string joined;
  for (const std::string& label : found->second.labels) {
    if (&label != &found->second.labels.front()) joined += separator;
    joined += label;
  }
  return joined;
}

ReservedWords mermaid_keywords(MermaidSyntax syntax) {
  switch (syntax) {
    case MermaidSyntax::Flowchart: return {kFlowchartKeywords, false, kObjectPrototypeNames};
    case MermaidSyntax::StateDiagram: return {kStateKeywords, true, kObjectPrototypeNames, kLineJoiningEndings};
    case MermaidSyntax::SequenceDiagram: return {kSequenceKeywords, true};
    case MermaidSyntax::ErDiagram: return {kErKeywords, true};
  }
  return {};
}

}  // namespace trovlet
