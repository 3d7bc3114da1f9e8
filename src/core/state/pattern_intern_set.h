#pragma once
// The intern set of an exploration: the positions of the patterns stored so
// far, found by the hash of their value words, so that a candidate pattern
// is compared only with the patterns of its own slot chain. Open
// addressing over 32-bit positions: a few bytes per pattern.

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
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const uint32_t slot = slots_[at];
      if (slot == 0) return std::nullopt;
      const std::span<const uint64_t> stored = words_of(slot - 1);
      if (std::equal(stored.begin(), stored.end(), words.begin(), words.end())) return slot - 1;
    }
  }

  // Adds a position known to be absent.
  template <class WordsOf>
  void insert(uint32_t position, uint64_t hash, WordsOf&& words_of) {
    if ((count_ + 1) * 2 > slots_.size()) grow(words_of);
    place(position, hash);
    ++count_;
  }

  size_t bytes_per_entry() const { return 2 * sizeof(uint32_t); }

 private:
  void place(uint32_t position, uint64_t hash) {
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = position + 1;
  }

  template <class WordsOf>
  void grow(WordsOf&& words_of) {
    std::vector<uint32_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
    for (uint32_t slot : old)
      if (slot != 0) place(slot - 1, hash_pattern_words(words_of(slot - 1)));
  }

  std::vector<uint32_t> slots_;  // 0: empty; else a position + 1
  size_t count_ = 0;
};

}  // namespace trovlet
