#pragma once
// The intern set of an exploration: the positions of the patterns stored so
// far, found by the hash of their value words. Open addressing; each slot
// keeps a pattern's first word beside its position, so that a lookup that
// finds a known pattern of one word (up to 64 bits of codes, the usual
// case) reads its slot only and never the pattern store.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace trovlet {

uint64_t hash_pattern_words(std::span<const uint64_t> words);

class PatternInternSet {
 public:
  // `words_of(position)` gives the stored words of a pattern.
  template <class WordsOf>
  std::optional<uint32_t> find(std::span<const uint64_t> words, uint64_t hash, WordsOf&& words_of) const {
    if (slots_.empty()) return std::nullopt;
    const uint64_t first = words.empty() ? 0 : words[0];
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.position == 0) return std::nullopt;
      if (slot.first != first || slot.tag != tag_of(hash)) continue;
      if (words.size() <= 1 || same_rest(words, words_of(slot.position - 1))) return slot.position - 1;
    }
  }

  // Adds a position known to be absent.
  template <class WordsOf>
  void insert(uint32_t position, uint64_t hash, std::span<const uint64_t> words, WordsOf&& words_of) {
    if ((count_ + 1) * 2 > slots_.size()) grow(words_of);
    place(Slot{words.empty() ? 0 : words[0], position + 1, tag_of(hash)}, hash);
    ++count_;
  }

  // Asks for the slot a lookup of `hash` starts at, ahead of the lookup.
  void prefetch(uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }

  // The bytes its slots take.
  uint64_t bytes_held() const { return uint64_t{slots_.capacity()} * sizeof(Slot); }
  // The bytes of the new slots the next insert allocates while the old ones
  // are still held; 0 when it needs none.
  uint64_t bytes_to_insert() const {
    if ((count_ + 1) * 2 <= slots_.size()) return 0;
    return uint64_t{slots_.empty() ? 16 : slots_.size() * 2} * sizeof(Slot);
  }

 private:
  struct Slot {
    uint64_t first = 0;
    uint32_t position = 0;  // 0: empty; else a position + 1
    uint32_t tag = 0;       // the hash's high half
  };

  static uint32_t tag_of(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

  static bool same_rest(std::span<const uint64_t> a, std::span<const uint64_t> b) {
    for (size_t i = 1; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

  void place(Slot slot, uint64_t hash) {
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    while (slots_[at].position != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }

  template <class WordsOf>
  void grow(WordsOf&& words_of) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    for (const Slot& slot : old)
      if (slot.position != 0) place(slot, hash_pattern_words(words_of(slot.position - 1)));
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace trovlet
