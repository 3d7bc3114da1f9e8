#pragma once
// An arena of element records with versioned keys. Slot 0 is a reserved
// sentinel, so the first record gets index 1; every slot in use has version 1
// since nothing is ever removed. A record never moves once added, so a
// reference to it stays good while more are added. A lookup with a key this
// arena did not hand out ends the process: keys are only ever taken from the
// same model.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/check.h"

namespace trovlet {

template <class Key, class Record>
class Arena {
 public:
  using key_type = Key;
  using record_type = Record;

  // The largest index ever handed out; the all-ones index is never used.
  static constexpr uint32_t kMaxIndex = 0xFFFFFFFEu;

  Key add(Record record) {
    TROVLET_CHECK(size() < kMaxIndex, "arena full");
    if (blocks_.empty() || blocks_.back().size() == kBlock) {
      blocks_.emplace_back();
      blocks_.back().reserve(kBlock);
    } else if (blocks_.back().capacity() < kBlock) {
      blocks_.back().reserve(kBlock);  // a copied arena's last block
    }
    blocks_.back().push_back(std::move(record));
    return Key{static_cast<uint32_t>(size()), kVersion};
  }

  const Record& get(Key key) const { return at(checked_slot(key)); }
  Record& get(Key key) { return at(checked_slot(key)); }

  // The checking form: nothing for a key that names no record here.
  const Record* find(Key key) const { return contains(key) ? &at(key.index - 1) : nullptr; }

  bool contains(Key key) const { return key.index >= 1 && key.index <= size() && key.version == kVersion; }

  // Makes room to index `count` records in all; their blocks come as they
  // fill.
  void reserve(size_t count) { blocks_.reserve((count + kBlock - 1) / kBlock); }

  // The number of live records: every block but the last is full.
  size_t size() const { return blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlock + blocks_.back().size(); }
  bool empty() const { return blocks_.empty(); }

  // The key of the record at 0-based position `position` in index order.
  Key key_at(size_t position) const {
    TROVLET_CHECK(position < size(), "arena position out of range");
    return Key{static_cast<uint32_t>(position + 1), kVersion};
  }

  // Every key, in index order (registration order).
  std::vector<Key> keys() const {
    std::vector<Key> out;
    const size_t count = size();
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) out.push_back(key_at(i));
    return out;
  }

  // Walking an arena yields (key, record) pairs in index order.
  template <class Ref>
  struct Entry {
    Key key;
    Ref record;
  };
  template <class Owner, class Ref>
  class Iter {
   public:
    Iter(Owner* arena, size_t pos) : arena_(arena), pos_(pos) {}
    Entry<Ref> operator*() const { return {Key{static_cast<uint32_t>(pos_ + 1), kVersion}, arena_->at(pos_)}; }
    Iter& operator++() {
      ++pos_;
      return *this;
    }
    bool operator!=(const Iter& other) const { return pos_ != other.pos_; }
    bool operator==(const Iter& other) const { return pos_ == other.pos_; }

   private:
    Owner* arena_;
    size_t pos_;
  };
  using iterator = Iter<Arena, Record&>;
  using const_iterator = Iter<const Arena, const Record&>;

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size()}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  static constexpr uint32_t kVersion = 1;

  size_t checked_slot(Key key) const {
    TROVLET_CHECK(contains(key), "stale or foreign arena key");
    return key.index - 1;
  }

  // Records go in blocks of about 16 KB that never move, so that the
  // model's records take memory as they come, in pieces the allocator can
  // carve from what the syntax trees freed, rather than one block sized
  // up front while the trees still hold theirs.
  static constexpr size_t kBlock = sizeof(Record) >= 16384 ? 1 : 16384 / sizeof(Record);

  const Record& at(size_t slot) const { return blocks_[slot / kBlock][slot % kBlock]; }
  Record& at(size_t slot) { return blocks_[slot / kBlock][slot % kBlock]; }

  // Slot i + 1 lives at position i; the sentinel slot 0 holds nothing.
  std::vector<std::vector<Record>> blocks_;
};

template <class Key, class Record>
std::vector<Key> arena_keys(const Arena<Key, Record>& arena) {
  return arena.keys();
}

}  // namespace trovlet
