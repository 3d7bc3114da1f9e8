#pragma once
// What the Mermaid diagrams share: the forms a label takes in each place of
// a Mermaid text, and the words each Mermaid syntax reserves, which no
// element may go by.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emit/diagram/diagram_names.h"

namespace trovlet {

// Every text of a diagram reaches Mermaid's renderer, which reads more than
// the syntax around it: "%%{...}%%" anywhere is a directive (a theme, CSS),
// "<" and ">" make HTML (pictures, links), "&" and "#...;" are entities, a
// backtick opens a markdown string, "$$" a formula, "\n" a line break and
// "fa:fa-..." an icon. So each form below writes "#", "%", "&", "<", ">", "`"
// and "\" as Mermaid's entity codes ("#35;", "#37;", ...), and so the "$" of
// a "$$" and the ":" of a ":fa-": the text then shows as written. Outside
// the sequence diagram, the "n" of a "direction" that white space and a
// direction ("TB", "lr", "TD", ...) follow goes as "#110;": Mermaid would
// read the whole line as a direction statement. A control character goes
// as its picture, U+FFFE and U+FFFF as U+FFFD: no SVG holds them.

// The text of a label between double quotes (a node, an edge label, a
// subgraph title): besides the above, every double quote as "#quot;", for a
// bare one ends the label.
std::string mermaid_quote_escaped(std::string_view text);

// `"{text}"` with the text escaped as above: how a label stands where
// Mermaid would read a bare one as syntax (edge labels between bars,
// subgraph titles), for there a bracket, parenthesis, brace or bar ends the
// label or opens a shape.
std::string mermaid_quoted_label(std::string_view text);

// A description's side-node text: escaped as between quotes, then every line
// feed, and CR LF, as "<br/>" (Mermaid draws a CR as a break, so CR LF kept
// would be two); a lone CR is kept.
std::string mermaid_description_text(std::string_view text);

// A label Mermaid reads as markdown (a state's in its declaration, an ER
// entity's): escaped as between quotes, and the markdown besides: every
// "*", and a "_" that is not inside a word (emphasis), as entity codes. No
// tag may stand in it (a tag has Mermaid decode the codes before it reads
// the markdown): "$$" and "fa:fa-" are parted by codes.
std::string mermaid_state_label(std::string_view text);

// A label that runs unquoted to the end of its line (a state transition's
// event): the markup of every text and the state diagram's markdown as
// entity codes, ";", which there ends the statement, as "#59;", a ':' next
// to another (a "::" ends it too) as "#58;", and each line break (LF, CR LF
// or a lone CR) as "<br/>".
std::string mermaid_line_text(std::string_view text);

// Whether markdown reads the name (an identifier) as emphasis: it starts
// and ends with "_" and holds a letter or digit ("_a_", "__proto__"). The
// ER diagram draws its names as markdown.
bool mermaid_reads_as_emphasis(std::string_view name);

// A text of the sequence diagram (participant names, messages, notes): as
// mermaid_line_text, where "#" would begin a comment, but without markdown,
// which the sequence diagram does not read.
std::string mermaid_sequence_text(std::string_view text);

// Mermaid draws one loop per node: of several edges from a node to itself
// only the last shows. So a diagram draws the loops of a node that has
// several as one, where the first stands, labelled with every loop's label,
// one a line.
class MermaidLoops {
 public:
  // Notes a loop of `node` with its label, escaped for its place.
  void add(std::string_view node, std::string label);
  // How many loops of the node were noted.
  size_t count(std::string_view node) const;
  // The labels of the node's loops, joined by `separator`, the first time it
  // is asked for; absent after that.
  std::optional<std::string> take(std::string_view node, std::string_view separator = "<br/>");

 private:
  struct Loops {
    std::vector<std::string> labels;
    bool taken = false;
  };
  std::map<std::string, Loops, std::less<>> loops_;
};

// The Mermaid syntaxes the diagrams are written in.
enum class MermaidSyntax : uint8_t { Flowchart, StateDiagram, SequenceDiagram, ErDiagram };

// The keywords of the syntax that its parser refuses where a diagram names
// an element, and the names its renderer cannot hold (those of JavaScript's
// Object.prototype, in the syntaxes that keep elements by name in plain
// objects): a node, state, participant or entity of that id would break the
// text or its picture. A state's name may not end in "direction" either
// (see `kLineJoiningEndings`).
ReservedWords mermaid_keywords(MermaidSyntax syntax);

}  // namespace trovlet
