#pragma once
// The pieces of the Mermaid flowcharts (the layered and the boundaryless
// graph): node lines in their kind's shape, arrows, and the description
// side nodes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emit/diagram/graph_view.h"
#include "emit/text_writer.h"

namespace trovlet {

// "-->", "---" or "-.->".
std::string_view mermaid_arrow(ArrowClass arrow);

// `{name}{open}"{text}"{close}{tail}` with the shape's brackets, as `(["`
// and `"])` for a stadium, and the text's quotes escaped.
void mermaid_shaped_node(TextWriter& out, std::string_view name, MermaidShape shape, std::string_view text,
                         std::string_view tail = {});
// The node in its kind's shape, shown with its icon label.
void mermaid_node_line(TextWriter& out, const GraphNode& node, std::string_view tail = {});

// `{subject} {arrow}|{label}| {object}`, or without the label. Where the
// object's name ends in "direction", a ";" ends the statement: the lexer
// would read that "direction", the next line's indent and a name starting
// "TB", "LR", ... as a direction statement, and lose both lines.
void mermaid_edge_line(TextWriter& out, std::string_view subject, ArrowClass arrow,
                       std::optional<std::string_view> label, std::string_view object);

// An edge of a flowchart: `label` stands between the bars (none without
// one); `loop_label` is its line among the labels of its node's loops, where
// it is one of several loops of a node.
struct MermaidEdge {
  std::string_view subject;
  ArrowClass arrow = ArrowClass::Solid;
  std::optional<std::string> label;
  std::string_view object;
  std::string loop_label;
};

// The edges in order, one a line; the loops of a node that has several are
// drawn as one, where the first stands (see MermaidLoops), quoted.
void mermaid_edge_lines(TextWriter& out, const std::vector<MermaidEdge>& edges);

// A box "{name}_description" per note, holding the description, and a
// dotted "description" link from it to the element. `names` are the
// diagram's names of elements: a side node whose name is one of them, or of
// an earlier side node, takes the first free "_2", "_3", ... after it.
void mermaid_description_nodes(TextWriter& out, const std::vector<GraphNote>& notes,
                               const std::vector<std::string_view>& names);

}  // namespace trovlet
