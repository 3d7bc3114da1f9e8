#include "emit/mermaid/mermaid_text.h"

#include <array>

namespace trovlet {

namespace {

// Each list holds the words the syntax's parser refused as an element name
// (Mermaid 11); the state, sequence and ER lexers match them in any case.
constexpr std::array<std::string_view, 12> kFlowchartKeywords = {
    "call", "class", "classDef", "click", "end", "flowchart", "graph", "href", "interpolate", "linkStyle",
    "style", "subgraph",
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

// `text` with each character that `replacement` maps to a text replaced.
template <class Replacement>
std::string replaced(std::string_view text, Replacement replacement) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (std::string_view with = replacement(c); !with.empty())
      out += with;
    else
      out += c;
  }
  return out;
}

// Line breaks as "<br/>", ";" as its entity, and "#" too when asked.
std::string line_text(std::string_view text, bool escape_hash) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ';') {
      out += "#59;";
    } else if (c == '#' && escape_hash) {
      out += "#35;";
    } else if (c == '\n' || c == '\r') {
      // CR LF is one break.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "<br/>";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string mermaid_quote_escaped(std::string_view text) {
  return replaced(text, [](char c) { return c == '"' ? std::string_view("#quot;") : std::string_view(); });
}

std::string mermaid_quoted_label(std::string_view text) {
  std::string out = "\"";
  out += mermaid_quote_escaped(text);
  out += '"';
  return out;
}

std::string mermaid_description_text(std::string_view text) {
  return replaced(text, [](char c) {
    if (c == '"') return std::string_view("#quot;");
    if (c == '\n') return std::string_view("<br/>");
    return std::string_view();
  });
}

std::string mermaid_line_text(std::string_view text) { return line_text(text, false); }

std::string mermaid_sequence_text(std::string_view text) { return line_text(text, true); }

ReservedWords mermaid_keywords(MermaidSyntax syntax) {
  switch (syntax) {
    case MermaidSyntax::Flowchart: return {kFlowchartKeywords, false};
    case MermaidSyntax::StateDiagram: return {kStateKeywords, true};
    case MermaidSyntax::SequenceDiagram: return {kSequenceKeywords, true};
    case MermaidSyntax::ErDiagram: return {kErKeywords, true};
  }
  return {};
}

}  // namespace trovlet
