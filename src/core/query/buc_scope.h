#pragma once
// The BUC scope: what a set of business use cases reaches. Each named BUC,
// every element reachable from it over outgoing predicates other than the
// relate kinds, and the elements that perform or use the BUC itself.

#include <string>
#include <unordered_set>
#include <vector>

#include "core/model/model.h"

namespace trovlet {

// A set of elements. Callers ask for membership; whatever they print they
// order themselves, so no hash order can show through.
class ElementSet {
 public:
  bool contains(NodeId node) const { return members_.count(node) != 0; }
  // True when the node was not a member yet.
  bool insert(NodeId node) { return members_.insert(node).second; }
  size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  // The members by kind, then index: a reproducible order.
  std::vector<NodeId> sorted() const;
  // Adds every member of `other`.
  void merge(const ElementSet& other) { members_.insert(other.members_.begin(), other.members_.end()); }

 private:
  std::unordered_set<NodeId> members_;
};

// The union of the scopes of the ids, in the given order. An id that names
// nothing, several elements, or an element of another kind adds nothing.
ElementSet buc_scope(const Model& model, const std::vector<std::string>& buc_ids);

// The scope of one id alone.
ElementSet add_buc_scope(const Model& model, const std::string& buc_id);

}  // namespace trovlet
