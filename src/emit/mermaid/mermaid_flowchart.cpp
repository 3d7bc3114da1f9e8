/*
 * Writes the node, edge and description lines that the flowchart emitters share. Node lines get
 * their brackets from the shape, and all edge lines go through mermaid_edge_line, which also
 * guards the end of the statement. mermaid_edge_lines adds the merging of loops on top of it, and
 * mermaid_description_nodes hangs the notes on nodes printed earlier.
 */
#include "emit/mermaid/mermaid_flowchart.h"

#include <fmt/format.h>

#include <string>
#include <unordered_set>

#include "emit/mermaid/mermaid_text.h"

namespace trovlet {

std::string_view mermaid_arrow(ArrowClass arrow) {
  switch (arrow) {
    case ArrowClass::Solid: return "-->";
    case ArrowClass::Line: return "---";
    case ArrowClass::Dotted: return "-.->";
  }
  return "-->";
}

namespace {

struct Brackets {
  std::string_view open;
  std::string_view close;
};

Brackets brackets_of(MermaidShape shape) {
  switch (shape) {
    case MermaidShape::Stadium: return {"([", "])"};
    case MermaidShape::Parallelogram: return {"[/", "/]"};
    case MermaidShape::Box: return {"[", "]"};
    case MermaidShape::Subroutine: return {"[[", "]]"};
    case MermaidShape::Rhombus: return {"{", "}"};
    case MermaidShape::Cylinder: return {"[(", ")]"};
    case MermaidShape::RoundedBox: return {"(", ")"};
  }
  return {"[", "]"};
}

// ";" after a line's last name where Mermaid's flowchart lexer would read
// it with the next line as a direction statement.
std::string_view statement_end(std::string_view last_name) {
  // Tests the ending, not the whole name: an edge from a to flow_direction is written "a -->
  // flow_direction;".
  return last_name.ends_with("direction") ? ";" : "";
}

}  // namespace

// Only `text` is escaped, so callers pass it raw; `name` and `tail` are written as they are.
void mermaid_shaped_node(TextWriter& out, std::string_view name, MermaidShape shape, std::string_view text,
                         std::string_view tail) {
  const Brackets brackets = brackets_of(shape);
  out.format_line("{}{}\"{}\"{}{}", name, brackets.open, mermaid_quote_escaped(text), brackets.close, tail);
}

void mermaid_node_line(TextWriter& out, const GraphNode& node, std::string_view tail) {
  mermaid_shaped_node(out, node.name, node_kind_mermaid_shape(node.node.kind), icon_label(node.node.kind, node.label),
                      tail);
}

// The label is written between the bars unchanged. A caller whose label may hold brackets or bars
// has to quote and escape it first.
void mermaid_edge_line(TextWriter& out, std::string_view subject, ArrowClass arrow,
                       std::optional<std::string_view> label, std::string_view object) {
  if (label)
    out.format_line("{} {}|{}| {}{}", subject, mermaid_arrow(arrow), *label, object, statement_end(object));
  else
    out.format_line("{} {} {}{}", subject, mermaid_arrow(arrow), object, statement_end(object));
}

void mermaid_edge_lines(TextWriter& out, const std::vector<MermaidEdge>& edges) {
  // A first pass over all edges, so that the count for a node is final before any line is printed.
  MermaidLoops loops;
  for (const MermaidEdge& edge : edges)
    if (edge.subject == edge.object) loops.add(edge.subject, mermaid_quote_escaped(edge.loop_label));
  for (const MermaidEdge& edge : edges) {
    // A node's only loop is printed like any other edge, with its own label or none. With three
    // loops on a node, the first prints all three loop labels with its own arrow, and the other
    // two print nothing.
    if (edge.subject != edge.object || loops.count(edge.subject) == 1) {
      mermaid_edge_line(out, edge.subject, edge.arrow, edge.label, edge.object);
    } else if (std::optional<std::string> labels = loops.take(edge.subject)) {
      mermaid_edge_line(out, edge.subject, edge.arrow, "\"" + *labels + "\"", edge.object);
    }
  }
}

void mermaid_description_nodes(TextWriter& out, const std::vector<GraphNote>& notes,
                               const std::vector<std::string_view>& names) {
  if (notes.empty()) return;
  // Owned strings, because the side names made below are added and do not outlive their turn of
  // the loop.
  std::unordered_set<std::string> taken;
  for (std::string_view name : names) taken.emplace(name);
  for (const GraphNote& note : notes) {
    const std::string base = fmt::format("{}_description", note.name);
    std::string side = base;
    // If A_description is already an element, the note of A goes to A_description_2, and a second
    // note of A to A_description_3.
    for (size_t n = 2; taken.count(side); ++n) side = fmt::format("{}_{}", base, n);
    out.format_line("{}[\"{}\"]", side, mermaid_description_text(note.text));
    out.format_line("{} -. description .- {}{}", side, note.name, statement_end(note.name));
    // Comes after both lines are written, as the move leaves `side` without its name.
    taken.insert(std::move(side));
  }
}

}  // namespace trovlet
