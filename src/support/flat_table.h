#pragma once
// FlatTable: a 64-bit key -> 32-bit value map in one flat array, open
// addressing with linear probing over a power-of-two number of slots. The
// indexes keyed by interned ids (and kinds, files, modules packed beside
// them) use it instead of node-based hash maps: a lookup is one multiply and
// usually one cache line. Nothing is ever erased. Only looked up, never
// walked, so no output can depend on its order.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace trovlet {

class FlatTable {
 public:
  // The value stored under `key`, or null.
  const uint32_t* find(uint64_t key) const;
  uint32_t* find(uint64_t key);

  // Stores `value` under `key` unless the key is present; either way returns
  // the stored value and whether this call stored it.
  std::pair<uint32_t*, bool> insert(uint64_t key, uint32_t value);

  // Makes room for `count` keys in all, so that they go in without growing.
  void reserve(size_t count);

  size_t size() const { return size_; }

 private:
  struct Slot {
    uint64_t key = 0;
    uint32_t value = 0;
    bool used = false;
  };

  size_t home_of(uint64_t key) const;
  void grow_to(size_t slot_count);

  std::vector<Slot> slots_;  // empty, or a power of two at least twice size_
  size_t size_ = 0;
  int shift_ = 64;
};

}  // namespace trovlet
