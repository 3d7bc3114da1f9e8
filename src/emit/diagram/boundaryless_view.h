#pragma once
// The selection of the boundaryless graph: twelve node sections of one
// kind each, the relations among in-scope elements (none touching an API,
// no transitions or invokes), and the description notes.

#include <span>
#include <string_view>
#include <vector>

#include "emit/diagram/graph_view.h"

namespace trovlet {

// The twelve kinds that get node lines, in section order.
extern const std::array<NodeKind, 12> kBoundarylessSectionKinds;
// The thirteen kinds whose descriptions become notes: the section kinds and
// ADRs, in collection order.
extern const std::array<NodeKind, 13> kBoundarylessDescriptionKinds;

struct BoundarylessSection {
  NodeKind kind = NodeKind::Actor;
  std::vector<GraphNode> nodes;  // in id order
};

struct BoundarylessGraph {
  DiagramNames names;
  // All twelve, empty ones included.
  std::vector<BoundarylessSection> sections;
  // The edge ends and noted elements of the kinds without a section, each
  // once, by kind and then id: declared in their kind's own shape, so that
  // no printer leaves the reader to make them up (PlantUML would draw an
  // undeclared name as an actor).
  std::vector<GraphNode> others;
  // In edge_debug_order.
  std::vector<GraphEdge> edges;
  std::vector<GraphNote> notes;
};

BoundarylessGraph select_boundaryless_graph(const Model& model, const EmitOptions& options,
                                            const ReservedWords& reserved = {});

}  // namespace trovlet
