#pragma once
// The import graph: one node per loaded file (node i is file i), one edge per
// resolved import declaration. Parallel and self edges are kept.

#include <cstdint>
#include <vector>

namespace trovlet {

class ImportGraph {
 public:
  // The number meaning no node or no edge.
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  // Adds a node and returns its number (0, 1, 2, ...).
  uint32_t add_node();
  // Adds an edge and returns its number.
  uint32_t add_edge(uint32_t from, uint32_t to);

  uint32_t node_count() const { return static_cast<uint32_t>(out_.size()); }
  uint32_t edge_count() const { return edge_count_; }
  // The targets of a node's outgoing edges, in the order they were added.
  const std::vector<uint32_t>& targets(uint32_t node) const;

 private:
  std::vector<std::vector<uint32_t>> out_;
  uint32_t edge_count_ = 0;
};

// The strongly connected components in a fixed order: searches start at each
// unvisited node in node order; a node's successors are taken from its most
// recently added edge first; a component is complete when its first-visited
// node finishes, and components come in completion order; within one, nodes
// come in the order their searches finished, so the first-visited node is
// last. The search keeps its own stack, so a long import chain cannot
// exhaust the call stack.
std::vector<std::vector<uint32_t>> strongly_connected_components(const ImportGraph& graph);

}  // namespace trovlet
