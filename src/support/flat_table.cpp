#include "support/flat_table.h"

#include "support/check.h"

namespace trovlet {

namespace {

// At most three slots in four are in use: probes stay short, and a table
// reserved for its final size wastes a quarter of it rather than half or
// more.
size_t slots_for(size_t count) {
  const size_t slots = count + count / 3 + 1;
  return slots < 16 ? 16 : slots;
}

bool fits(size_t count, size_t slots) { return count * 4 <= slots * 3; }

}  // namespace

// Fibonacci hashing spreads keys that differ only in their low bits
// (consecutive ids) over the whole word; the high half of its product with
// the slot count maps that word onto the slots without a division.
size_t FlatTable::home_of(uint64_t key) const {
  const uint64_t mixed = key * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>((static_cast<unsigned __int128>(mixed) * slots_.size()) >> 64);
}

const uint32_t* FlatTable::find(uint64_t key) const {
  if (slots_.empty()) return nullptr;
  const auto low = static_cast<uint32_t>(key);
  const auto high = static_cast<uint32_t>(key >> 32);
  const size_t count = slots_.size();
  for (size_t i = home_of(key);;) {
    const Slot& slot = slots_[i];
    if (slot.value == kEmpty) return nullptr;
    if (slot.key_low == low && slot.key_high == high) return &slot.value;
    if (++i == count) i = 0;
  }
}

uint32_t* FlatTable::find(uint64_t key) {
  return const_cast<uint32_t*>(static_cast<const FlatTable&>(*this).find(key));
}

std::pair<uint32_t*, bool> FlatTable::insert(uint64_t key, uint32_t value) {
  TROVLET_CHECK(value <= kMaxValue, "a flat table value below the empty mark");
  if (!fits(size_ + 1, slots_.size())) grow_to(slots_for(2 * (size_ + 1)));
  const auto low = static_cast<uint32_t>(key);
  const auto high = static_cast<uint32_t>(key >> 32);
  const size_t count = slots_.size();
  for (size_t i = home_of(key);;) {
    Slot& slot = slots_[i];
    if (slot.value == kEmpty) {
      slot = Slot{low, high, value};
      ++size_;
      return {&slot.value, true};
    }
    if (slot.key_low == low && slot.key_high == high) return {&slot.value, false};
    if (++i == count) i = 0;
  }
}

void FlatTable::reserve(size_t count) {
  if (!fits(count, slots_.size())) grow_to(slots_for(count));
}

void FlatTable::grow_to(size_t slot_count) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slot_count, Slot{});
  for (const Slot& slot : old) {
    if (slot.value == kEmpty) continue;
    size_t i = home_of((uint64_t{slot.key_high} << 32) | slot.key_low);
    while (slots_[i].value != kEmpty)
      if (++i == slot_count) i = 0;
    slots_[i] = slot;
  }
}

}  // namespace trovlet
