#include <fmt/format.h>

#include "emit/diagram/graph_diff.h"
#include "emit/plantuml/plantuml_diagrams.h"
#include "emit/plantuml/plantuml_text.h"

namespace trovlet {

namespace {

// PlantUML reads "+", "-", "#" or "~" at the start of an arrow's label as a
// visibility mark: it draws a small glyph in its place. The marker is
// written in its "<U+XXXX>" form so that it shows as written.
std::string plantuml_diff_marker(std::string_view marker) {
  std::string out(marker);
  if (!out.empty() && std::string_view("+-#~").find(out.front()) != std::string_view::npos)
    out.replace(0, 1, plantuml_code_point(out.front()));
  return out;
}

}  // namespace

std::string render_diff_plantuml(const Model& base, const Model& current, const EmitOptions& options) {
  const GraphDiff diff = compute_graph_diff(base, current, options);
  TextWriter out;
  out.line("@startuml");
  out.line("skinparam shadowing false");
  out.line("skinparam defaultTextAlignment center");
  for (const DiffNodeEntry& node : diff.nodes) {
    // The line break between id and label, and any in the label, as the
    // two characters "\n": a raw one would end the quoted name mid-line.
    const std::string text = plantuml_quoted_line_text(diff_node_display_text(node));
    out.line(fmt::format("rectangle \"{}\" as {} {}", text, diff_node_alias("N_", node.kind, node.id),
                         diff_status_style(node.status).plantuml_colour));
  }
  if (diff.nodes.empty() && diff.edges.empty())
    out.line("rectangle \"No model graph differences\" as no_changes #F8FAFC");
  for (const DiffEdgeEntry& edge : diff.edges)
    out.line(fmt::format("{} ..> {} : {} {}", diff_node_alias("N_", edge.key.source_kind, edge.key.source_id),
                         diff_node_alias("N_", edge.key.target_kind, edge.key.target_id),
                         plantuml_diff_marker(diff_status_style(edge.status).marker), edge.key.label));
  out.line("legend right");
  out.line("|<#dcfce7> added |<#fee2e2> removed |<#fef3c7> changed label |");
  out.line("endlegend");
  out.line("@enduml");
  return out.take();
}

}  // namespace trovlet
