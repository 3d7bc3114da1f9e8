#pragma once
// A value per element of a model, indexed by kind and slot: a lookup is two
// array indexes, with no hashing, for the per-node questions a diagram asks
// once per relation end.

#include <array>
#include <optional>
#include <vector>

#include "core/model/model.h"

namespace trovlet {

template <class T>
class NodeTable {
 public:
  explicit NodeTable(const Model& model) : model_(&model) {}

  // The value of a node that names a live element; none otherwise.
  const T* find(NodeId node) const {
    const std::vector<std::optional<T>>& slots = slots_[node_kind_index(node.kind)];
    if (node.index >= slots.size() || !slots[node.index] || !live(node)) return nullptr;
    return &*slots[node.index];
  }
  // Sets the value of a node that names a live element; false otherwise.
  bool set(NodeId node, T value) {
    if (!live(node)) return false;
    std::vector<std::optional<T>>& slots = slots_[node_kind_index(node.kind)];
    if (slots.empty()) slots.resize(element_count(*model_, node.kind) + 1);
    slots[node.index] = std::move(value);
    return true;
  }

 private:
  bool live(NodeId node) const { return find_element_record(*model_, node) != nullptr; }

  const Model* model_;
  std::array<std::vector<std::optional<T>>, kNodeKindCount> slots_;
};

// A set of elements as a NodeTable of flags.
class NodeSet {
 public:
  explicit NodeSet(const Model& model) : members_(model) {}
  bool contains(NodeId node) const { return members_.find(node) != nullptr; }
  void insert(NodeId node) {
    if (!contains(node) && members_.set(node, true)) ++size_;
  }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }

 private:
  NodeTable<bool> members_;
  size_t size_ = 0;
};

}  // namespace trovlet
