#include "emit/diagram/graph_diff.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "emit/diagram/element_text.h"
#include "emit/diagram/graph_view.h"
#include "emit/diagram/kind_filters.h"

namespace trovlet {

namespace {

DiffNodeKey node_key(const DiffNodeRecord& record) { return {std::string(record.kind), std::string(record.id)}; }

// The entry of every key of `from` missing in `other`, in key order.
void append_one_sided_edges(const DiffGraph& from, const DiffGraph& other, DiffStatus status,
                            std::set<DiffNodeKey>& touched, std::vector<DiffEdgeEntry>& out) {
  for (const DiffEdgeKey& key : from.edges) {
    if (other.edges.count(key)) continue;
    touched.insert({key.source_kind, key.source_id});
    touched.insert({key.target_kind, key.target_id});
    out.push_back({key, status});
  }
}

// Key texts bytewise, then Added before Removed.
bool key_then_status(const std::string& ka, DiffStatus sa, const std::string& kb, DiffStatus sb) {
  if (ka != kb) return ka < kb;
  return sa < sb;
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
  for (NodeId node : build_layered_graph_view(model, graph_scope_set(model, options), options)) {
    std::optional<DiffNodeRecord> record = diff_node_record(model, node);
    if (record) graph.nodes.insert_or_assign(node_key(*record), std::string(record->label));
  }
  const EdgeKindMask passes = edge_kind_mask(options);
  for (const Predicate& p : model.predicates) {
    if (!passes[edge_kind_index(p.kind)]) continue;
    std::optional<DiffNodeRecord> subject = diff_node_record(model, p.subject);
    std::optional<DiffNodeRecord> object = diff_node_record(model, p.object);
    if (!subject || !object) continue;
    // By key: a relation counts when elements of its ends' kinds and ids
    // were selected, whichever module they came from.
    DiffNodeKey from = node_key(*subject);
    DiffNodeKey to = node_key(*object);
    if (!graph.nodes.count(from) || !graph.nodes.count(to)) continue;
    graph.edges.insert({std::move(from.kind), std::move(from.id), std::string(edge_kind_label(p.kind)),
                        std::move(to.kind), std::move(to.id)});
  }
  return graph;
}

GraphDiff compute_graph_diff(const Model& base, const Model& current, const EmitOptions& options) {
  const DiffGraph b = build_diff_graph(base, options);
  const DiffGraph c = build_diff_graph(current, options);
  std::set<DiffNodeKey> touched;
  GraphDiff diff;
  append_one_sided_edges(c, b, DiffStatus::Added, touched, diff.edges);
  append_one_sided_edges(b, c, DiffStatus::Removed, touched, diff.edges);
  for (const auto& [key, label] : c.nodes) {
    auto in_base = b.nodes.find(key);
    if (in_base == b.nodes.end() || in_base->second != label) touched.insert(key);
  }
  for (const auto& entry : b.nodes)
    if (!c.nodes.count(entry.first)) touched.insert(entry.first);

  for (const DiffNodeKey& key : touched) {
    auto in_base = b.nodes.find(key);
    auto in_current = c.nodes.find(key);
    DiffStatus status = DiffStatus::Context;
    if (in_base == b.nodes.end()) {
      status = DiffStatus::Added;
    } else if (in_current == c.nodes.end()) {
      status = DiffStatus::Removed;
    } else if (in_base->second != in_current->second) {
      status = DiffStatus::Changed;
    }
    const std::string& label = in_current != c.nodes.end() ? in_current->second : in_base->second;
    diff.nodes.push_back({key.kind, key.id, label, status});
  }

  // Each key text built once.
  std::vector<std::string> keys;
  keys.reserve(diff.edges.size());
  for (const DiffEdgeEntry& edge : diff.edges) keys.push_back(diff_edge_key_text(edge.key));
  std::vector<size_t> order(diff.edges.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    return key_then_status(keys[x], diff.edges[x].status, keys[y], diff.edges[y].status);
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

bool diff_edge_order(const DiffEdgeEntry& a, const DiffEdgeEntry& b) {
  return key_then_status(diff_edge_key_text(a.key), a.status, diff_edge_key_text(b.key), b.status);
}

std::string sanitize_diff_id(std::string_view text) {
  if (text.empty()) return "node";
  return sanitize_diagram_id(text);
}

std::string diff_node_alias(std::string_view prefix, std::string_view kind, std::string_view id) {
  return std::string(prefix) + sanitize_diff_id(fmt::format("{}_{}", kind, id));
}

std::string diff_node_display_text(const DiffNodeEntry& node) {
  if (node.label == node.id) return fmt::format("{}::{}", node.kind, node.id);
  return fmt::format("{}::{}\n{}", node.kind, node.id, node.label);
}

}  // namespace trovlet
