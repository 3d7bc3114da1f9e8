#pragma once
// The selection of the graph diagrams: which elements and relations the
// layered graph (kind trov) and the boundaryless graph draw, in which order,
// under which names. Each selection is computed once as a plain record; the
// PlantUML and the Mermaid printers only write it out.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/model/model.h"
#include "core/query/buc_scope.h"
#include "emit/diagram/diagram_names.h"
#include "emit/diagram/diagram_style.h"
#include "emit/diagram/node_table.h"
#include "emit/emit_options.h"

namespace trovlet {

// Absent means every element is in scope; a present but empty set admits
// nothing.
using ScopeSet = std::optional<ElementSet>;

inline bool in_scope(const ScopeSet& scope, NodeId node) { return !scope || scope->contains(node); }

// The BUC scope of the options' BUC ids; none for the other scopes.
ScopeSet graph_scope_set(const Model& model, const EmitOptions& options);

// The 30 kinds the layered graph shows, in its order (no ADRs).
extern const std::array<NodeKind, 30> kLayeredViewKinds;

// Appends the entries (one kind's elements, already ordered) that are in
// scope and pass the node-kind filter.
void collect_scoped_nodes(std::vector<NodeId>& out, const std::vector<NodeId>& entries, const ScopeSet& scope,
                          const EmitOptions& options);
// The view node list: the view kinds in order, each kind's elements in id
// order, through collect_scoped_nodes.
std::vector<NodeId> build_layered_graph_view(const Model& model, const ScopeSet& scope, const EmitOptions& options);
// The relations between members of the view that pass the edge-kind filter,
// in edge_kind_debug_order; neither deduplicated nor merged.
std::vector<const Predicate*> layered_graph_edges(const Model& model, const NodeSet& nodes,
                                                  const EmitOptions& options);
// One kind's elements in registration order, those in scope only.
std::vector<NodeId> scoped_elements(const Model& model, NodeKind kind, const ScopeSet& scope);

struct GraphNode {
  NodeId node;
  std::string_view name;
  std::string_view label;
};

struct GraphEdge {
  std::string_view subject;
  std::string_view object;
  EdgeKind kind = EdgeKind::Performs;
};

// A description note: the element's name and its description, trimmed of
// white space and not empty; escaping is the printer's.
struct GraphNote {
  std::string_view name;
  std::string_view text;
};

struct LayeredGraph {
  DiagramNames names;
  // Members in view order, by layer in drawing order.
  std::array<std::vector<GraphNode>, kDiagramLayers.size()> layers;
  std::vector<GraphEdge> edges;
  // Empty unless descriptions are asked for.
  std::vector<GraphNote> notes;
};

// `reserved` lists words of the printer's syntax that no element may go by.
LayeredGraph select_layered_graph(const Model& model, const EmitOptions& options,
                                  const ReservedWords& reserved = {});

// The text of the node's description note: its description trimmed of
// white space; none when that leaves nothing or the node has none.
std::optional<std::string_view> description_note_text(const Model& model, NodeId node);
// Notes for the nodes with a non-blank description, in list order.
std::vector<GraphNote> description_notes(const Model& model, DiagramNames& names, const std::vector<NodeId>& nodes);

}  // namespace trovlet
