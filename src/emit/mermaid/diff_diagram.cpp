/*
 * Compares two models and prints the difference as a left-to-right flowchart. compute_graph_diff
 * supplies the nodes and edges; the nodes are printed first, then the edges between their aliases,
 * then the colour classes the nodes refer to.
 */
#include "emit/mermaid/diff_diagram.h"

#include <fmt/format.h>

#include <algorithm>

#include "emit/diagram/graph_diff.h"
#include "emit/mermaid/mermaid_flowchart.h"
#include "emit/mermaid/mermaid_text.h"
#include "emit/text_writer.h"

namespace trovlet {

namespace {

// Backslashes as spaces, then as a description: quotes as "#quot;", line
// feeds as "<br/>".
std::string mermaid_diff_text(std::string_view text) {
  std::string spaced(text);
  std::replace(spaced.begin(), spaced.end(), '\\', ' ');
  return mermaid_description_text(spaced);
}

}  // namespace

std::string render_diff_mermaid(const Model& base, const Model& current, const EmitOptions& options) {
  const GraphDiff diff = compute_graph_diff(base, current, options);
  TextWriter out;
  out.line("flowchart LR");
  out.indent();
  for (const DiffNodeEntry& node : diff.nodes)
    out.line(fmt::format("{}[\"{}\"]:::{}", diff_node_alias("n_", node.kind, node.id),
                         mermaid_diff_text(diff_node_display_text(node)), diff_status_style(node.status).mermaid_class));
  // Gives an unchanged model one visible box instead of an empty picture.
  if (diff.nodes.empty() && diff.edges.empty()) out.line("no_changes[\"No model graph differences\"]");
  // Aliases first: the edges point into them.
  std::vector<std::pair<std::string, std::string>> ends;
  // `ends` must not change once `edges` is filled: MermaidEdge keeps string views, and growing the
  // vector could move the strings they point to. Index i is the same edge in both lists.
  ends.reserve(diff.edges.size());
  for (const DiffEdgeEntry& edge : diff.edges)
    ends.emplace_back(diff_node_alias("n_", edge.key.source_kind, edge.key.source_id),
                      diff_node_alias("n_", edge.key.target_kind, edge.key.target_id));
  std::vector<MermaidEdge> edges;
  for (size_t i = 0; i < diff.edges.size(); ++i) {
    const DiffEdgeEntry& edge = diff.edges[i];
    // The status marker stands before the relation's label. The same text serves as loop label, so
    // relations merged into one loop keep their own markers.
    const std::string label = fmt::format("{} {}", diff_status_style(edge.status).marker, edge.key.label);
    edges.push_back({ends[i].first, ArrowClass::Dotted, label, ends[i].second, label});
  }
  mermaid_edge_lines(out, edges);
  // The class names here have to match the mermaid_class values written after ":::", or a node
  // loses its colours.
  out.line("classDef added fill:#dcfce7,stroke:#15803d,color:#14532d");
  out.line("classDef removed fill:#fee2e2,stroke:#b91c1c,color:#7f1d1d");
  out.line("classDef changed fill:#fef3c7,stroke:#b45309,color:#78350f");
  out.line("classDef context fill:#f8fafc,stroke:#64748b,color:#334155");
  return out.take();
}

}  // namespace trovlet
