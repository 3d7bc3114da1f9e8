#include "core/model/relation_index.h"

#include "core/model/model.h"
#include "support/check.h"

namespace trovlet {

namespace {

std::span<const uint32_t> positions(const Model& model, const std::unordered_map<NodeId, std::vector<uint32_t>>& map,
                                    NodeId node) {
  TROVLET_CHECK(model.relations.indexed == model.predicates.size(),
                "relation index is stale: call index_relations after changing predicates");
  auto it = map.find(node);
  if (it == map.end()) return {};
  return it->second;
}

}  // namespace

void index_relations(Model& model) {
  RelationIndex index;
  TROVLET_CHECK(model.predicates.size() <= UINT32_MAX, "too many predicates to index");
  for (uint32_t i = 0; i < model.predicates.size(); ++i) {
    const Predicate& p = model.predicates[i];
    index.by_subject[p.subject].push_back(i);
    index.by_object[p.object].push_back(i);
  }
  index.indexed = model.predicates.size();
  model.relations = std::move(index);
}

std::span<const uint32_t> relations_from(const Model& model, NodeId node) {
  return positions(model, model.relations.by_subject, node);
}

std::span<const uint32_t> relations_to(const Model& model, NodeId node) {
  return positions(model, model.relations.by_object, node);
}

}  // namespace trovlet
