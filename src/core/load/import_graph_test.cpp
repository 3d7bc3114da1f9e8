/*
 * Checks strongly_connected_components on small hand-written graphs and on one very long cycle.
 * The small graphs are rows of a table, built by graph_of with edges added in the order listed.
 * Order is compared as well as membership, since the loader lists a cycle's files in component
 * order and places its warning at the first member.
 */
#include "core/load/import_graph.h"

#include <gtest/gtest.h>

#include <utility>

namespace trovlet {
namespace {

using Components = std::vector<std::vector<uint32_t>>;

ImportGraph graph_of(uint32_t nodes, const std::vector<std::pair<uint32_t, uint32_t>>& edges) {
  ImportGraph g;
  for (uint32_t i = 0; i < nodes; ++i) EXPECT_EQ(g.add_node(), i);
  for (auto [from, to] : edges) g.add_edge(from, to);
  return g;
}

TEST(StronglyConnectedComponents, FixedOrder) {
  struct Case {
    const char* name;
    uint32_t nodes;
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    Components expected;
  };
  // In the completion-order row, 0 follows 1 first, yet {3, 2} precedes {1, 0}: 2 finishes while 0
  // is still open.
  const Case cases[] = {
      {"no edges", 2, {}, {{0}, {1}}},
      {"two files import each other: the one reached second first", 2, {{0, 1}, {1, 0}}, {{1, 0}}},
      {"three-file cycle lists the chain backwards", 3, {{0, 1}, {1, 2}, {2, 0}}, {{2, 1, 0}}},
      {"self edge is a component of one", 1, {{0, 0}}, {{0}}},
      {"parallel edges change nothing", 2, {{0, 1}, {0, 1}, {1, 0}}, {{1, 0}}},
      // 0 imports 1 then 2: the later edge is followed first, so 2 finishes first.
      {"members in finishing order", 3, {{0, 1}, {0, 2}, {1, 0}, {2, 0}}, {{2, 1, 0}}},
      {"components in completion order", 4, {{0, 2}, {0, 1}, {1, 0}, {2, 3}, {3, 2}}, {{3, 2}, {1, 0}}},
      {"a tail into a cycle", 3, {{0, 1}, {1, 2}, {2, 1}}, {{2, 1}, {0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strongly_connected_components(graph_of(c.nodes, c.edges)), c.expected) << c.name;
  }
}

TEST(StronglyConnectedComponents, LongChainNeedsNoDeepStack) {
  const uint32_t n = 200000;
  ImportGraph g;
  for (uint32_t i = 0; i < n; ++i) g.add_node();
  // The modulo closes the chain, 199999 back to 0, so the search goes 200000 nodes deep before one
  // finishes.
  for (uint32_t i = 0; i < n; ++i) g.add_edge(i, (i + 1) % n);
  Components components = strongly_connected_components(g);
  ASSERT_EQ(components.size(), 1u);
  ASSERT_EQ(components[0].size(), n);
  EXPECT_EQ(components[0].front(), n - 1);
  EXPECT_EQ(components[0].back(), 0u);
}

}  // namespace
}  // namespace trovlet
