/*
 * Builds the text keys that diagrams sort by, and offers each order both as a comparison of two
 * items and as a sort of a whole list. Both forms of the relation and transition orders share one
 * key builder, so a change to a builder moves them together. Id order needs no built key and
 * compares the model's id texts directly.
 */
#include "emit/diagram/orderings.h"

#include <fmt/format.h>

#include <iterator>

#include "emit/diagram/element_text.h"

namespace trovlet {

namespace {

constexpr uint32_t kNullIndex = 0xFFFFFFFFu;

// A node whose id cannot be read sorts as empty text, ahead of every non-empty id.
std::string_view id_or_empty(const Model& model, NodeId node) {
  return node_id_text(model, node).value_or(std::string_view());
}

// Numbers inside the key compare as text, so index 10 sorts before index 2. The kind is not part
// of the key: two relations with the same ends tie and keep their collected order.
void append_edge_debug_key(const Predicate& p, std::string& out) {
  append_node_id_debug_text(out, p.subject);
  append_node_id_debug_text(out, p.object);
}

// With the kind between the two ends, the relations of one subject are grouped by kind name before
// their objects are compared.
void append_edge_kind_debug_key(const Predicate& p, std::string& out) {
  append_node_id_debug_text(out, p.subject);
  out += edge_kind_debug_text(p.kind);
  append_node_id_debug_text(out, p.object);
}

// The order is that of the joined text, with nothing between the ids; a state or event without a
// readable id adds nothing to it.
void append_transition_key(const Model& model, const ResolvedTransition& t, std::string& out) {
  out += state_id_or_empty(model, t.from);
  out += state_id_or_empty(model, t.to);
  out += id_or_empty(model, t.record->event);
}

}  // namespace

void append_node_id_debug_text(std::string& out, NodeId node) {
  const std::string_view kind = node_kind_variant_name(node.kind);
  const std::string_view key = node_kind_key_name(node.kind);
  if (node.index == kNullIndex) {
    fmt::format_to(std::back_inserter(out), "{}({}(null))", kind, key);
  } else {
    fmt::format_to(std::back_inserter(out), "{}({}({}v{}))", kind, key, node.index, node.version);
  }
}

std::string node_id_debug_text(NodeId node) {
  std::string out;
  append_node_id_debug_text(out, node);
  return out;
}

std::string_view edge_kind_debug_text(EdgeKind kind) { return edge_kind_variant_name(kind); }

std::string_view state_id_or_empty(const Model& model, StateKey state) { return id_or_empty(model, state); }

bool node_id_order(const Model& model, NodeId a, NodeId b) { return id_or_empty(model, a) < id_or_empty(model, b); }

// Builds both keys on every call, which suits a single comparison; for a list, sort_edges_by_debug
// builds each key once.
bool edge_debug_order(const Predicate& a, const Predicate& b) {
  std::string ka, kb;
  append_edge_debug_key(a, ka);
  append_edge_debug_key(b, kb);
  return ka < kb;
}

bool edge_kind_debug_order(const Predicate& a, const Predicate& b) {
  std::string ka, kb;
  append_edge_kind_debug_key(a, ka);
  append_edge_kind_debug_key(b, kb);
  return ka < kb;
}

bool transition_order(const Model& model, const ResolvedTransition& a, const ResolvedTransition& b) {
  std::string ka, kb;
  append_transition_key(model, a, ka);
  append_transition_key(model, b, kb);
  return ka < kb;
}

void sort_by_id(const Model& model, std::vector<NodeId>& nodes) {
  // Ids are views into the model: no key needs building.
  std::vector<std::pair<std::string_view, NodeId>> keyed;
  keyed.reserve(nodes.size());
  for (NodeId node : nodes) keyed.emplace_back(id_or_empty(model, node), node);
  // Only the id is compared, never the NodeId, so nodes with equal ids stay in the order they came
  // in.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < nodes.size(); ++i) nodes[i] = keyed[i].second;
}

void sort_edges_by_debug(std::vector<const Predicate*>& edges) {
  stable_sort_by_text_key(edges, [](const Predicate* p, std::string& out) { append_edge_debug_key(*p, out); });
}

void sort_edges_by_kind_debug(std::vector<const Predicate*>& edges) {
  stable_sort_by_text_key(edges, [](const Predicate* p, std::string& out) { append_edge_kind_debug_key(*p, out); });
}

void sort_transitions(const Model& model, std::vector<ResolvedTransition>& transitions) {
  stable_sort_by_text_key(transitions, [&](const ResolvedTransition& t, std::string& out) {
    append_transition_key(model, t, out);
  });
}

}  // namespace trovlet
