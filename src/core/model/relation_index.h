#pragma once
// RelationIndex: the positions of the model's predicates by subject and by
// object, so that the questions the analyses ask per element cost the
// element's own relations instead of a walk over every predicate.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/model/node_id.h"

namespace trovlet {

struct Model;

// Only looked up, never walked, so hash order shows nowhere.
struct RelationIndex {
  // Positions in Model::predicates, each list ascending (predicate order).
  std::unordered_map<NodeId, std::vector<uint32_t>> by_subject;
  std::unordered_map<NodeId, std::vector<uint32_t>> by_object;
  // The number of predicates indexed; a mismatch means the index is stale.
  size_t indexed = 0;
};

// (Re)builds the model's index. The build pipeline calls it once the
// predicate list is final; code that appends predicates by hand calls it
// before asking any query.
void index_relations(Model& model);

// The positions of the predicates whose subject (object) is `node`, in
// predicate order. A stale index ends the process.
std::span<const uint32_t> relations_from(const Model& model, NodeId node);
std::span<const uint32_t> relations_to(const Model& model, NodeId node);

}  // namespace trovlet
