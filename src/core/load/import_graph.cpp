/*
 * Stores a directed graph as one list of targets per node and groups its nodes into strongly
 * connected components, sets whose members all reach one another. The search is Tarjan's algorithm
 * with an explicit path instead of recursion, so a long import chain does not deepen the call
 * stack.
 */
#include "core/load/import_graph.h"

#include <algorithm>
#include <cstddef>

#include "support/check.h"

namespace trovlet {

uint32_t ImportGraph::add_node() {
  // Keeps every node index below kNone, which the component search uses as its mark for unvisited
  // nodes.
  TROVLET_CHECK(out_.size() < kNone, "import graph full");
  out_.emplace_back();
  return static_cast<uint32_t>(out_.size() - 1);
}

uint32_t ImportGraph::add_edge(uint32_t from, uint32_t to) {
  TROVLET_CHECK(from < out_.size() && to < out_.size(), "import graph edge to an unknown node");
  TROVLET_CHECK(edge_count_ < kNone, "import graph full");
  out_[from].push_back(to);
  // Edges are numbered from 0 in the order added, across all nodes; a repeated edge gets a number
  // of its own.
  return edge_count_++;
}

const std::vector<uint32_t>& ImportGraph::targets(uint32_t node) const {
  TROVLET_CHECK(node < out_.size(), "import graph node out of range");
  return out_[node];
}

// A component is emitted after those it can reach. Edges 0->1, 1->0 and 1->2 give {2}, then {1,
// 0}.
std::vector<std::vector<uint32_t>> strongly_connected_components(const ImportGraph& graph) {
  const uint32_t n = graph.node_count();
  constexpr uint32_t kUnvisited = ImportGraph::kNone;
  std::vector<uint32_t> order(n, kUnvisited);  // discovery number
  std::vector<uint32_t> low(n, 0);
  std::vector<bool> assigned(n, false);
  // Nodes that finished and belong to no component yet, in finishing order.
  std::vector<uint32_t> finished;
  std::vector<std::vector<uint32_t>> components;

  struct Frame {
    uint32_t node;
    size_t remaining;  // successors not yet taken; taken from the back
  };
  std::vector<Frame> path;
  uint32_t counter = 0;

  auto discover = [&](uint32_t node) {
    order[node] = low[node] = counter++;
    path.push_back(Frame{node, graph.targets(node).size()});
  };

  for (uint32_t root = 0; root < n; ++root) {
    if (order[root] != kUnvisited) continue;
    discover(root);
    while (!path.empty()) {
      Frame& frame = path.back();
      const uint32_t v = frame.node;
      if (frame.remaining > 0) {
        const uint32_t w = graph.targets(v)[--frame.remaining];
        if (order[w] == kUnvisited) {
          discover(w);  // invalidates `frame`
        } else if (!assigned[w]) {
          // An assigned node belongs to a closed component that cannot lead back to v, so its
          // number must not lower v's.
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      path.pop_back();
      // After the pop the back of the path is the node v was discovered from, which can reach
      // whatever v reaches.
      if (!path.empty()) low[path.back().node] = std::min(low[path.back().node], low[v]);
      if (low[v] != order[v]) {
        finished.push_back(v);
        continue;
      }
      // v is the component's first-visited node: its members are the
      // unassigned nodes that finished since v was discovered.
      size_t first = finished.size();
      while (first > 0 && order[finished[first - 1]] > order[v]) --first;
      std::vector<uint32_t> component(finished.begin() + static_cast<std::ptrdiff_t>(first), finished.end());
      // Cut only after the copy above; what stays belongs to components still open.
      finished.resize(first);
      component.push_back(v);
      for (uint32_t member : component) assigned[member] = true;
      components.push_back(std::move(component));
    }
  }
  return components;
}

}  // namespace trovlet
