#pragma once
// What the Mermaid diagrams share: the forms a label takes in each place of
// a Mermaid text, and the words each Mermaid syntax reserves, which no
// element may go by.

#include <cstdint>
#include <string>
#include <string_view>

#include "emit/diagram/diagram_names.h"

namespace trovlet {

// Every double quote as "#quot;", Mermaid's entity for it: inside a quoted
// label a bare one ends the label.
std::string mermaid_quote_escaped(std::string_view text);

// `"{text}"` with the quotes escaped: how a label stands where Mermaid
// would read a bare one as syntax (edge labels between bars, subgraph
// titles), for there a bracket, parenthesis, brace or bar ends the label or
// opens a shape.
std::string mermaid_quoted_label(std::string_view text);

// A description's side-node text: quotes escaped, then every line feed as
// "<br/>".
std::string mermaid_description_text(std::string_view text);

// A label that runs unquoted to the end of its line (a state transition's
// event): a ";" there ends the statement and a line break the line, so ";"
// becomes "#59;" (its entity) and each line break (LF, CR LF or a lone CR)
// "<br/>".
std::string mermaid_line_text(std::string_view text);

// A text of the sequence diagram (participant names, messages, notes): as
// mermaid_line_text, and "#", which there begins a comment, as "#35;".
std::string mermaid_sequence_text(std::string_view text);

// The Mermaid syntaxes the diagrams are written in.
enum class MermaidSyntax : uint8_t { Flowchart, StateDiagram, SequenceDiagram, ErDiagram };

// The keywords of the syntax that its parser refuses where a diagram names
// an element: a node, state, participant or entity of that id would break
// the text.
ReservedWords mermaid_keywords(MermaidSyntax syntax);

}  // namespace trovlet
