#pragma once
// Rows of one of the model's tables grouped by the element each row names,
// kept as one flat list: built in two counting passes, looked up by key,
// freed at once.

#include <cstdint>
#include <span>
#include <vector>

#include "core/model/keys.h"

namespace trovlet {

class PositionLists {
 public:
  PositionLists() = default;
  // `slot_of(i)` is the arena index of the element row i names (from 1), or
  // 0 to leave the row out; `slots` is the arena's size.
  template <class SlotOf>
  PositionLists(size_t slots, size_t rows, SlotOf&& slot_of) : start_(slots + 2, 0) {
    for (size_t i = 0; i < rows; ++i) ++start_[slot_of(i) + 1];
    for (size_t s = 1; s < start_.size(); ++s) start_[s] += start_[s - 1];
    positions_.resize(start_.back());
    std::vector<uint32_t> next(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < rows; ++i) positions_[next[slot_of(i)]++] = static_cast<uint32_t>(i);
  }

  // The rows naming the element in arena slot `slot`, ascending; empty for
  // slot 0 and for a slot past the arena.
  std::span<const uint32_t> of(uint32_t slot) const {
    if (slot == 0 || size_t{slot} + 1 >= start_.size()) return {};
    return {positions_.data() + start_[slot], positions_.data() + start_[slot + 1]};
  }

 private:
  std::vector<uint32_t> start_;  // per slot, where its rows begin; one past the last at the end
  std::vector<uint32_t> positions_;
};

// The rows naming `key`, ascending.
template <NodeKind K>
std::span<const uint32_t> positions_in(const PositionLists& lists, ElementKey<K> key) {
  return lists.of(key.index);
}

}  // namespace trovlet
