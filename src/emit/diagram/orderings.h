#pragma once
// The orderings the diagrams sort by. Every key is a text compared byte by
// byte (unsigned, a prefix first; no case folding, no locale), and every
// sort is stable, so items with equal keys keep the order they were
// collected in. The sorters compute each item's key once; the `*_order`
// tests state the same orders one comparison at a time.

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/model.h"

namespace trovlet {

// "Actor(ActorKey(3v1))": the kind's variant name around its key text; the
// arena's null index prints "null" in place of index and version.
std::string node_id_debug_text(NodeId node);
void append_node_id_debug_text(std::string& out, NodeId node);
// The kind's UpperCamelCase name, as in "HasPermission".
std::string_view edge_kind_debug_text(EdgeKind kind);

// One transition of a state diagram: the resolved states and the record.
struct ResolvedTransition {
  StateKey from;
  StateKey to;
  const StateTransition* record = nullptr;
};

// By id text, an unreadable id counting as empty.
bool node_id_order(const Model& model, NodeId a, NodeId b);
// By the subject's debug text followed by the object's.
bool edge_debug_order(const Predicate& a, const Predicate& b);
// By the subject's debug text, the kind's debug text, the object's.
bool edge_kind_debug_order(const Predicate& a, const Predicate& b);
// By the ids of source state, target state and event, joined.
bool transition_order(const Model& model, const ResolvedTransition& a, const ResolvedTransition& b);
// By the id of the pair's first state.
template <class Second>
bool from_state_order(const Model& model, const std::pair<StateKey, Second>& a, const std::pair<StateKey, Second>& b);

// Sorts stably by a text key that `append_key(item, out)` appends to `out`,
// computing each key once.
template <class T, class AppendKey>
void stable_sort_by_text_key(std::vector<T>& items, AppendKey append_key);

void sort_by_id(const Model& model, std::vector<NodeId>& nodes);
void sort_edges_by_debug(std::vector<const Predicate*>& edges);
void sort_edges_by_kind_debug(std::vector<const Predicate*>& edges);
void sort_transitions(const Model& model, std::vector<ResolvedTransition>& transitions);

// The id text of a state, empty when the key names no live state.
std::string_view state_id_or_empty(const Model& model, StateKey state);

template <class Second>
bool from_state_order(const Model& model, const std::pair<StateKey, Second>& a,
                      const std::pair<StateKey, Second>& b) {
  return state_id_or_empty(model, a.first) < state_id_or_empty(model, b.first);
}

template <class T, class AppendKey>
void stable_sort_by_text_key(std::vector<T>& items, AppendKey append_key) {
  // All keys in one buffer, so sorting a large list allocates a handful of
  // times rather than once per item.
  std::string keys;
  std::vector<size_t> ends;
  ends.reserve(items.size());
  for (const T& item : items) {
    append_key(item, keys);
    ends.push_back(keys.size());
  }
  auto key = [&](size_t i) {
    size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(keys).substr(begin, ends[i] - begin);
  };
  std::vector<size_t> order(items.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (size_t i : order) sorted.push_back(std::move(items[i]));
  items = std::move(sorted);
}

}  // namespace trovlet
