/*
 * Groups predicate positions by subject and by object with a counting sort, so a query returns a
 * slice of a flat vector. index_relations first gives each kind a range of slots, then group_by
 * runs once per side over those ranges. Queries map a node to its slot and read the slice between
 * two starts, after checking that the index matches the predicate count.
 */
#include "core/model/relation_index.h"

#include "core/model/model.h"
#include "support/check.h"

namespace trovlet {

namespace {

constexpr uint32_t kNoSlot = UINT32_MAX;

uint32_t slot_of(const RelationIndex& index, NodeId node) {
  const auto kind = static_cast<size_t>(node.kind);
  const uint32_t first = index.kind_slots[kind];
  // The index is compared with the kind's slot count, or it would run into the next kind's range.
  // With kind_slots 0, 3, 5, kind 1 has two slots: index 1 gives slot 4 and index 2 gives kNoSlot.
  if (node.index >= index.kind_slots[kind + 1] - first) return kNoSlot;
  return first + node.index;
}

// Counts each node's predicates, turns the counts into starts, then places
// every position: two passes over the predicates, no per-node allocation.
template <class NodeOf>
RelationSide group_by(const RelationIndex& index, const std::vector<Predicate>& predicates, NodeOf node_of) {
  RelationSide side;
  const uint32_t slots = index.kind_slots[kNodeKindCount];
  side.starts.assign(size_t{slots} + 1, 0);
  // Each count goes one place to the right, so the running sum turns it into the start of the
  // following slot. Predicates in slots 2, 0, 2 of three give 0, 1, 0, 2 and then starts 0, 1, 1,
  // 3.
  for (const Predicate& p : predicates) ++side.starts[slot_of(index, node_of(p)) + 1];
  for (uint32_t slot = 0; slot < slots; ++slot) side.starts[slot + 1] += side.starts[slot];
  side.positions.resize(predicates.size());
  // A copy serves as write cursors, because starts must survive for the queries. In the same
  // example the positions become 1, 0, 2, ascending within slot 2 since predicates are placed in
  // order.
  std::vector<uint32_t> next(side.starts.begin(), side.starts.end() - 1);
  for (uint32_t i = 0; i < predicates.size(); ++i) side.positions[next[slot_of(index, node_of(predicates[i]))]++] = i;
  return side;
}

std::span<const uint32_t> positions(const Model& model, const RelationSide& side, NodeId node) {
  // The check compares counts, so replacing a predicate in place also calls for a new
  // index_relations.
  TROVLET_CHECK(model.relations.indexed == model.predicates.size(),
                "relation index is stale: call index_relations after changing predicates");
  const uint32_t slot = slot_of(model.relations, node);
  if (slot == kNoSlot) return {};
  return std::span<const uint32_t>(side.positions).subspan(side.starts[slot], side.starts[slot + 1] - side.starts[slot]);
}

}  // namespace

void index_relations(Model& model) {
  RelationIndex index;
  TROVLET_CHECK(model.predicates.size() <= UINT32_MAX, "too many predicates to index");
  // A kind's slots reach its highest index any predicate names, so a node
  // outside the arenas is indexed like any other.
  std::array<uint64_t, kNodeKindCount> slots_of_kind{};
  for (const Predicate& p : model.predicates) {
    for (NodeId node : {p.subject, p.object}) {
      uint64_t& slots = slots_of_kind[static_cast<size_t>(node.kind)];
      // The sum is taken in 64 bits, where an index of UINT32_MAX does not wrap to zero.
      if (node.index >= slots) slots = uint64_t{node.index} + 1;
    }
  }
  uint64_t total = 0;
  for (size_t kind = 0; kind < kNodeKindCount; ++kind) {
    index.kind_slots[kind] = static_cast<uint32_t>(total);
    total += slots_of_kind[kind];
    // Keeps each slot number below kNoSlot, and is checked for each kind before the next one
    // narrows the total to 32 bits.
    TROVLET_CHECK(total < UINT32_MAX, "too many related elements to index");
  }
  // group_by reads this last entry as the slot count, and slot_of needs it to bound the last kind,
  // so it is set before either side is grouped.
  index.kind_slots[kNodeKindCount] = static_cast<uint32_t>(total);
  index.by_subject = group_by(index, model.predicates, [](const Predicate& p) { return p.subject; });
  index.by_object = group_by(index, model.predicates, [](const Predicate& p) { return p.object; });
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
