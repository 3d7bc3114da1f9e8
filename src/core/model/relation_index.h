#pragma once
// RelationIndex: the positions of the model's predicates by subject and by
// object, so that the questions the analyses ask per element cost the
// element's own relations instead of a walk over every predicate.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/model/node_id.h"

namespace trovlet {

struct Model;

// Predicate positions grouped by node, in one flat vector per side: a
// node's positions are positions[starts[slot] .. starts[slot + 1]), where a
// node's slot is its kind's first slot plus its arena index. Every key an
// arena hands out has the one version, so kind and index name the node.
struct RelationSide {
  std::vector<uint32_t> starts;     // one per slot, and one past the last
  std::vector<uint32_t> positions;  // ascending within each node (predicate order)
};

struct RelationIndex {
  // The first slot of each kind; the last entry is the number of slots.
  std::array<uint32_t, kNodeKindCount + 1> kind_slots{};
  RelationSide by_subject;
  RelationSide by_object;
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
