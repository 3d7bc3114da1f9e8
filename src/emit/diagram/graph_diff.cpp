/*
 * Turns two models into sorted lists of text nodes and edges, then walks the lists side by side to
 * find what was added, removed or relabelled. compute_graph_diff builds both graphs with the same
 * options, unites their node keys, and compares the edges before the nodes, because an unchanged
 * node is reported only when a changed edge has marked it. The graphs view text held elsewhere,
 * while the resulting entries own copies, so a GraphDiff doesn't depend on either model staying
 * alive.
 */
#include "emit/diagram/graph_diff.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <tuple>
#include <unordered_map>

#include <fmt/format.h>

#include "emit/diagram/element_text.h"
#include "emit/diagram/graph_view.h"
#include "emit/diagram/kind_filters.h"

namespace trovlet {

namespace {

// Keys compare kind name first, then id, each bytewise.
int compare_keys(const DiffGraphNode& a, const DiffGraphNode& b) {
  if (int c = a.kind.compare(b.kind)) return c;
  return a.id.compare(b.id);
}

// Edges of two graphs compare by their texts, field by field.
int compare_edges(const DiffGraph& ga, const DiffGraphEdge& a, const DiffGraph& gb, const DiffGraphEdge& b) {
  // Positions mean nothing across graphs, so each end is looked up in its own graph. The field
  // order must match edge_less in build_diff_graph: the merge walk relies on both lists being
  // sorted this way, and would otherwise report one shared edge as both removed and added.
  if (int c = compare_keys(ga.nodes[a.source], gb.nodes[b.source])) return c;
  if (int c = a.label.compare(b.label)) return c;
  return compare_keys(ga.nodes[a.target], gb.nodes[b.target]);
}

// Key texts bytewise, then Added before Removed.
bool key_then_status(const std::string& ka, DiffStatus sa, const std::string& kb, DiffStatus sb) {
  if (ka != kb) return ka < kb;
  return sa < sb;
}

DiffEdgeEntry edge_entry(const DiffGraph& graph, const DiffGraphEdge& edge, DiffStatus status) {
  const DiffGraphNode& from = graph.nodes[edge.source];
  const DiffGraphNode& to = graph.nodes[edge.target];
  return {{std::string(from.kind), std::string(from.id), std::string(edge.label), std::string(to.kind),
           std::string(to.id)},
          status};
}

// Where each node of either graph stands in the union of their keys.
struct KeyUnion {
  // At least one side is set; both are set when the key is in both graphs.
  struct Key {
    std::optional<uint32_t> base;
    std::optional<uint32_t> current;
  };
  std::vector<Key> keys;  // in key order
  // Indexed by a node's position in its own graph, giving its position in `keys`.
  std::vector<uint32_t> of_base;
  std::vector<uint32_t> of_current;
};

// Merges two node lists that must be sorted with each key once. Base {a, b} and current {b, c}
// give keys a (base 0), b (base 1, current 0) and c (current 1), with of_base {0, 1} and
// of_current {1, 2}.
KeyUnion unite_keys(const DiffGraph& b, const DiffGraph& c) {
  KeyUnion u;
  u.of_base.resize(b.nodes.size());
  u.of_current.resize(c.nodes.size());
  uint32_t i = 0;
  uint32_t j = 0;
  while (i < b.nodes.size() || j < c.nodes.size()) {
    // An exhausted side counts as the greater, so the rest of the other is drained and no node
    // past the end is read.
    const int order = i == b.nodes.size()   ? 1
                      : j == c.nodes.size() ? -1
                                            : compare_keys(b.nodes[i], c.nodes[j]);
    const auto at = static_cast<uint32_t>(u.keys.size());
    KeyUnion::Key& key = u.keys.emplace_back();
    // On a tie both blocks run: one key gets both positions and both walks advance.
    if (order <= 0) {
      key.base = i;
      u.of_base[i++] = at;
    }
    if (order >= 0) {
      key.current = j;
      u.of_current[j++] = at;
    }
  }
  return u;
}

}  // namespace

const DiffStatusStyle& diff_status_style(DiffStatus status) {
  // In DiffStatus order.
  static constexpr DiffStatusStyle kStyles[] = {
      {"#DCFCE7", "added", "+"},
      {"#FEE2E2", "removed", "-"},
      {"#FEF3C7", "changed", "~"},
      {"#F8FAFC", "context", "~"},
  };
  // The enum value is the row index, so a new status needs its row at the same place.
  return kStyles[static_cast<size_t>(status)];
}

std::optional<DiffNodeRecord> diff_node_record(const Model& model, NodeId node) {
  std::optional<std::string_view> id = node_id_text(model, node);
  std::optional<std::string_view> label = node_label_text(model, node);
  if (!id || !label) return std::nullopt;
  return DiffNodeRecord{node_kind_cli_name(node.kind), *id, *label};
}

DiffGraph build_diff_graph(const Model& model, const EmitOptions& options) {
  DiffGraph graph;
  for (NodeId node : build_layered_graph_view(model, graph_scope_set(model, options), options))
    if (std::optional<DiffNodeRecord> record = diff_node_record(model, node))
      graph.nodes.push_back({record->kind, record->id, record->label});
  // Of selected elements sharing a key, the later one's label stays.
  std::stable_sort(graph.nodes.begin(), graph.nodes.end(),
                   [](const DiffGraphNode& a, const DiffGraphNode& b) { return compare_keys(a, b) < 0; });
  // Compacts in place: `kept` is the length of the finished prefix and never passes the node being
  // read. For x "First" then x "Second", the second only overwrites the label and `kept` stays 1.
  size_t kept = 0;
  for (const DiffGraphNode& node : graph.nodes) {
    if (kept > 0 && compare_keys(graph.nodes[kept - 1], node) == 0) {
      graph.nodes[kept - 1].label = node.label;
      continue;
    }
    graph.nodes[kept++] = node;
  }
  graph.nodes.resize(kept);

  // By key, not by element: a relation counts when elements of its ends'
  // kinds and ids were selected, whichever module they came from.
  std::array<std::unordered_map<std::string_view, uint32_t>, kNodeKindCount> positions;
  // Positions are taken only now, after sorting and compacting have settled them. Nodes of one
  // kind form one run, as the kind name sorts first, so a binary search finds its start.
  for (NodeKind kind : kAllNodeKinds) {
    auto& of_kind = positions[node_kind_index(kind)];
    const std::string_view name = node_kind_cli_name(kind);
    auto first = std::lower_bound(graph.nodes.begin(), graph.nodes.end(), name,
                                  [](const DiffGraphNode& node, std::string_view k) { return node.kind < k; });
    for (auto it = first; it != graph.nodes.end() && it->kind == name; ++it)
      of_kind.emplace(it->id, static_cast<uint32_t>(it - graph.nodes.begin()));
  }
  // None when the node has no id or its key wasn't selected; a relation with such an end is
  // dropped below.
  auto position_of = [&](NodeId node) -> std::optional<uint32_t> {
    std::optional<std::string_view> id = node_id_text(model, node);
    if (!id) return std::nullopt;
    const auto& of_kind = positions[node_kind_index(node.kind)];
    auto found = of_kind.find(*id);
    if (found == of_kind.end()) return std::nullopt;
    return found->second;
  };
  const EdgeKindMask passes = edge_kind_mask(options);
  for (const Predicate& p : model.predicates) {
    if (!passes[edge_kind_index(p.kind)]) continue;
    std::optional<uint32_t> source = position_of(p.subject);
    std::optional<uint32_t> target = position_of(p.object);
    if (source && target) graph.edges.push_back({*source, edge_kind_label(p.kind), *target});
  }
  // Comparing positions gives the same order as comparing keys, because the nodes are sorted and
  // their keys unique.
  auto edge_less = [](const DiffGraphEdge& a, const DiffGraphEdge& b) {
    return std::tie(a.source, a.label, a.target) < std::tie(b.source, b.label, b.target);
  };
  std::sort(graph.edges.begin(), graph.edges.end(), edge_less);
  graph.edges.erase(std::unique(graph.edges.begin(), graph.edges.end(),
                                [&](const DiffGraphEdge& a, const DiffGraphEdge& b) {
                                  // Neither being less means all three fields are equal, so a
                                  // relation stated twice leaves one edge.
                                  return !edge_less(a, b) && !edge_less(b, a);
                                }),
                    graph.edges.end());
  return graph;
}

GraphDiff compute_graph_diff(const Model& base, const Model& current, const EmitOptions& options) {
  const DiffGraph b = build_diff_graph(base, options);
  const DiffGraph c = build_diff_graph(current, options);
  const KeyUnion keys = unite_keys(b, c);
  // One flag per united key, so edges of either graph mark the same node through of_base or
  // of_current.
  std::vector<bool> touched(keys.keys.size(), false);
  GraphDiff diff;

  // Both edge lists are in key order: one walk finds the one-sided ones,
  // the added first, then the removed, as the entries are to be ordered
  // between equal key texts.
  std::vector<DiffEdgeEntry> removed;
  for (size_t i = 0, j = 0; i < b.edges.size() || j < c.edges.size();) {
    const int order = i == b.edges.size()   ? 1
                      : j == c.edges.size() ? -1
                                            : compare_edges(b, b.edges[i], c, c.edges[j]);
    if (order < 0) {
      touched[keys.of_base[b.edges[i].source]] = touched[keys.of_base[b.edges[i].target]] = true;
      removed.push_back(edge_entry(b, b.edges[i++], DiffStatus::Removed));
    } else if (order > 0) {
      touched[keys.of_current[c.edges[j].source]] = touched[keys.of_current[c.edges[j].target]] = true;
      diff.edges.push_back(edge_entry(c, c.edges[j++], DiffStatus::Added));
    } else {
      // An edge in both graphs is no change and leaves its ends unmarked.
      ++i;
      ++j;
    }
  }
  diff.edges.insert(diff.edges.end(), std::make_move_iterator(removed.begin()),
                    std::make_move_iterator(removed.end()));

  // Runs after the edge walk, which must have filled `touched`. Going through the keys in order
  // leaves diff.nodes sorted by key.
  for (size_t k = 0; k < keys.keys.size(); ++k) {
    const KeyUnion::Key& key = keys.keys[k];
    // Stays Context only for a node with equal labels and a changed edge. A label change is tested
    // first, so a relabelled end of a removed edge is Changed.
    DiffStatus status = DiffStatus::Context;
    if (!key.base) {
      status = DiffStatus::Added;
    } else if (!key.current) {
      status = DiffStatus::Removed;
    } else if (b.nodes[*key.base].label != c.nodes[*key.current].label) {
      status = DiffStatus::Changed;
    } else if (!touched[k]) {
      continue;
    }
    // Changed nodes show the current label.
    const DiffGraphNode& node = key.current ? c.nodes[*key.current] : b.nodes[*key.base];
    diff.nodes.push_back({std::string(node.kind), std::string(node.id), std::string(node.label), status});
  }

  // Each key text built once.
  std::vector<std::string> texts;
  texts.reserve(diff.edges.size());
  for (const DiffEdgeEntry& edge : diff.edges) texts.push_back(diff_edge_key_text(edge.key));
  // Sorts indexes rather than entries, so each text stays paired with its entry.
  std::vector<size_t> order(diff.edges.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // The walk's field order isn't the text order: kind "a" sorts before "a-b" as a field, but
  // "a-b::" sorts before "a::" as text, since "-" is a smaller byte than ":".
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    return key_then_status(texts[x], diff.edges[x].status, texts[y], diff.edges[y].status);
  });
  std::vector<DiffEdgeEntry> sorted;
  sorted.reserve(order.size());
  for (size_t i : order) sorted.push_back(std::move(diff.edges[i]));
  diff.edges = std::move(sorted);
  return diff;
}

std::string diff_edge_key_text(const DiffEdgeKey& key) {
  return fmt::format("{}::{}:{}:{}::{}", key.source_kind, key.source_id, key.label, key.target_kind, key.target_id);
}

// Builds both texts on every call; compute_graph_diff sorts by the same rule with its texts built
// beforehand.
bool diff_edge_order(const DiffEdgeEntry& a, const DiffEdgeEntry& b) {
  return key_then_status(diff_edge_key_text(a.key), a.status, diff_edge_key_text(b.key), b.status);
}

std::string sanitize_diff_id(std::string_view text) {
  // Not reached through diff_node_alias, whose text holds at least the "_" between kind and id.
  if (text.empty()) return "node";
  return sanitize_diagram_id(text);
}

// Only the kind and id are sanitised; the prefix is put in as given.
std::string diff_node_alias(std::string_view prefix, std::string_view kind, std::string_view id) {
  return std::string(prefix) + sanitize_diff_id(fmt::format("{}_{}", kind, id));
}

std::string diff_node_display_text(const DiffNodeEntry& node) {
  if (node.label == node.id) return fmt::format("{}::{}", node.kind, node.id);
  return fmt::format("{}::{}\n{}", node.kind, node.id, node.label);
}

}  // namespace trovlet
