#pragma once
// An arena of element records with versioned keys. Slot 0 is a reserved
// sentinel, so the first record gets index 1; every slot in use has version 1
// since nothing is ever removed. A lookup with a key this arena did not hand
// out ends the process: keys are only ever taken from the same model.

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
    TROVLET_CHECK(records_.size() < kMaxIndex, "arena full");
    records_.push_back(std::move(record));
    return Key{static_cast<uint32_t>(records_.size()), kVersion};
  }

  const Record& get(Key key) const { return records_[checked_slot(key)]; }
  Record& get(Key key) { return records_[checked_slot(key)]; }

  // The checking form: nothing for a key that names no record here.
  const Record* find(Key key) const { return contains(key) ? &records_[key.index - 1] : nullptr; }

  bool contains(Key key) const {
    return key.index >= 1 && key.index <= records_.size() && key.version == kVersion;
  }

  // Makes room for `count` records in all, so that they go in without moving.
  void reserve(size_t count) { records_.reserve(count); }

  // The number of live records.
  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

  // The key of the record at 0-based position `position` in index order.
  Key key_at(size_t position) const {
    TROVLET_CHECK(position < records_.size(), "arena position out of range");
    return Key{static_cast<uint32_t>(position + 1), kVersion};
  }

  // Every key, in index order (registration order).
  std::vector<Key> keys() const {
    std::vector<Key> out;
    out.reserve(records_.size());
    for (size_t i = 0; i < records_.size(); ++i) out.push_back(key_at(i));
    return out;
  }

  // Walking an arena yields (key, record) pairs in index order.
  template <class Ref>
  struct Entry {
    Key key;
    Ref record;
  };
  template <class Vec, class Ref>
  class Iter {
   public:
    Iter(Vec* records, size_t pos) : records_(records), pos_(pos) {}
    Entry<Ref> operator*() const { return {Key{static_cast<uint32_t>(pos_ + 1), kVersion}, (*records_)[pos_]}; }
    Iter& operator++() {
      ++pos_;
      return *this;
    }
    bool operator!=(const Iter& other) const { return pos_ != other.pos_; }
    bool operator==(const Iter& other) const { return pos_ == other.pos_; }

   private:
    Vec* records_;
    size_t pos_;
  };
  using iterator = Iter<std::vector<Record>, Record&>;
  using const_iterator = Iter<const std::vector<Record>, const Record&>;

  iterator begin() { return {&records_, 0}; }
  iterator end() { return {&records_, records_.size()}; }
  const_iterator begin() const { return {&records_, 0}; }
  const_iterator end() const { return {&records_, records_.size()}; }

 private:
  static constexpr uint32_t kVersion = 1;

  size_t checked_slot(Key key) const {
    TROVLET_CHECK(contains(key), "stale or foreign arena key");
    return key.index - 1;
  }

  // Slot i + 1 lives at records_[i]; the sentinel slot 0 holds nothing.
  std::vector<Record> records_;
};

template <class Key, class Record>
std::vector<Key> arena_keys(const Arena<Key, Record>& arena) {
  return arena.keys();
}

}  // namespace trovlet
