#pragma once
// FlatTable: a 64-bit key -> 32-bit value map in one flat array, open
// addressing with linear probing. The indexes keyed by interned ids (and
// kinds, files, modules packed beside them) use it instead of node-based
// hash maps: a lookup is one multiply and usually one cache line. A slot is
// 12 bytes and at most three in four are in use; the slot count need not be
// a power of two, so a reserved table is sized to what it will hold. Nothing
// is ever erased. Only looked up, never walked, so no output can depend on
// its order.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace trovlet {

class FlatTable {
 public:
  // The largest value a table stores; the one above marks an empty slot.
  static constexpr uint32_t kMaxValue = UINT32_MAX - 1;

  // The value stored under `key`, or null. A value written through the
  // pointer stays at most kMaxValue.
  const uint32_t* find(uint64_t key) const;
  uint32_t* find(uint64_t key);

  // Stores `value` (at most kMaxValue) under `key` unless the key is
  // present; either way returns the stored value and whether this call
  // stored it.
  std::pair<uint32_t*, bool> insert(uint64_t key, uint32_t value);

  // Makes room for `count` keys in all, so that they go in without growing.
  void reserve(size_t count);

  size_t size() const { return size_; }

 private:
  // The key in two halves keeps a slot at 12 bytes and 4-byte aligned.
  struct Slot {
    uint32_t key_low = 0;
    uint32_t key_high = 0;
    uint32_t value = kEmpty;
  };
  static constexpr uint32_t kEmpty = UINT32_MAX;

  size_t home_of(uint64_t key) const;
  void grow_to(size_t slot_count);

  std::vector<Slot> slots_;  // empty, or more than size_ * 4 / 3
  size_t size_ = 0;
};

}  // namespace trovlet
