#include "core/query/buc_scope.h"

#include <algorithm>
#include <tuple>

namespace trovlet {

ElementSet add_buc_scope(const Model& model, const std::string& buc_id) {
  ElementSet scope;
  const NameLookup lookup = lookup_name(model.name_index, buc_id);
  const auto* one = std::get_if<NameOne>(&lookup);
  if (!one || one->node.kind != NodeKind::Buc) return scope;
  const NodeId buc = one->node;

  // Everything reachable from the BUC over outgoing non-relate predicates.
  std::vector<NodeId> stack{buc};
  scope.insert(buc);
  while (!stack.empty()) {
    const NodeId node = stack.back();
    stack.pop_back();
    for (uint32_t position : relations_from(model, node)) {
      const Predicate& p = model.predicates[position];
      if (!is_relate_kind(p.kind) && scope.insert(p.object)) stack.push_back(p.object);
    }
  }
  // Who performs or uses the BUC itself; not followed further.
  for (uint32_t position : relations_to(model, buc)) {
    const Predicate& p = model.predicates[position];
    if (p.kind == EdgeKind::Performs || p.kind == EdgeKind::Uses) scope.insert(p.subject);
  }
  return scope;
}

std::vector<NodeId> ElementSet::sorted() const {
  std::vector<NodeId> out(members_.begin(), members_.end());
  std::sort(out.begin(), out.end(), [](NodeId a, NodeId b) {
    return std::tuple(a.kind, a.index, a.version) < std::tuple(b.kind, b.index, b.version);
  });
  return out;
}

ElementSet buc_scope(const Model& model, const std::vector<std::string>& buc_ids) {
  // Each id's scope is walked on its own: a performer taken into one scope
  // without being followed must still be followed when another BUC reaches it.
  ElementSet scope;
  for (const std::string& id : buc_ids) scope.merge(add_buc_scope(model, id));
  return scope;
}

}  // namespace trovlet
