#include "support/flat_table.h"

#include "support/check.h"

namespace trovlet {

namespace {

// At most half the slots are in use, so a probe stays short even for keys
// that hash close together.
size_t slots_for(size_t count) {
  size_t slots = 16;
  while (slots < count * 2) slots *= 2;
  return slots;
}

}  // namespace

// Fibonacci hashing: the multiply spreads keys that differ only in their low
// bits (consecutive ids) over the whole table.
size_t FlatTable::home_of(uint64_t key) const {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
}

const uint32_t* FlatTable::find(uint64_t key) const {
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t i = home_of(key);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.used) return nullptr;
    if (slot.key == key) return &slot.value;
  }
}

uint32_t* FlatTable::find(uint64_t key) {
  return const_cast<uint32_t*>(static_cast<const FlatTable&>(*this).find(key));
}

std::pair<uint32_t*, bool> FlatTable::insert(uint64_t key, uint32_t value) {
  if ((size_ + 1) * 2 > slots_.size()) grow_to(slots_for(size_ + 1));
  const size_t mask = slots_.size() - 1;
  for (size_t i = home_of(key);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.used) {
      if (slot.key == key) return {&slot.value, false};
      continue;
    }
    slot = Slot{key, value, true};
    ++size_;
    return {&slot.value, true};
  }
}

void FlatTable::reserve(size_t count) {
  if (count * 2 > slots_.size()) grow_to(slots_for(count));
}

void FlatTable::grow_to(size_t slot_count) {
  TROVLET_CHECK(slot_count >= 16 && (slot_count & (slot_count - 1)) == 0, "slot count is a power of two");
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slot_count, Slot{});
  shift_ = 64;
  for (size_t n = slot_count; n > 1; n /= 2) --shift_;
  const size_t mask = slot_count - 1;
  for (const Slot& slot : old) {
    if (!slot.used) continue;
    size_t i = home_of(slot.key);
    while (slots_[i].used) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace trovlet
