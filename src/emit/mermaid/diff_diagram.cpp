#include "emit/mermaid/diff_diagram.h"

#include <fmt/format.h>

#include <algorithm>

#include "emit/diagram/graph_diff.h"
#include "emit/mermaid/mermaid_text.h"
#include "emit/text_writer.h"

namespace trovlet {

namespace {

// Quotes as "#quot;", line feeds as "<br/>", backslashes as spaces.
std::string mermaid_diff_text(std::string_view text) {
  std::string out = mermaid_description_text(text);
  std::replace(out.begin(), out.end(), '\\', ' ');
  return out;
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
  if (diff.nodes.empty() && diff.edges.empty()) out.line("no_changes[\"No model graph differences\"]");
  for (const DiffEdgeEntry& edge : diff.edges)
    out.line(fmt::format("{} -.->|{} {}| {}", diff_node_alias("n_", edge.key.source_kind, edge.key.source_id),
                         diff_status_style(edge.status).marker, edge.key.label,
                         diff_node_alias("n_", edge.key.target_kind, edge.key.target_id)));
  out.line("classDef added fill:#dcfce7,stroke:#15803d,color:#14532d");
  out.line("classDef removed fill:#fee2e2,stroke:#b91c1c,color:#7f1d1d");
  out.line("classDef changed fill:#fef3c7,stroke:#b45309,color:#78350f");
  out.line("classDef context fill:#f8fafc,stroke:#64748b,color:#334155");
  return out.take();
}

}  // namespace trovlet
