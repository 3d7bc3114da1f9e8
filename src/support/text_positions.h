#pragma once
// TextPositions: the first position of each text of a list the caller
// keeps (an Enum's variants, an axis's values), found by hashing the text
// instead of scanning the list. The table holds positions and hashes only,
// never the texts, so it stays valid when the list is copied or moved with
// it, and costs a few bytes per text. Texts match exactly or ignoring ASCII
// case. Only looked up, never walked.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace trovlet {

class TextPositions {
 public:
  enum class Match : uint8_t { Exact, IgnoringAsciiCase };

  explicit TextPositions(Match match = Match::Exact) : match_(match) {}

  // Holds `position` (below UINT32_MAX) for `text` unless a held position
  // has a matching text; returns the position held for it. `text_of(p)` is
  // the text of a held position p.
  template <class TextOf>
  uint32_t insert(uint32_t position, std::string_view text, const TextOf& text_of) {
    if ((size_ + 1) * 4 > slots_.size() * 3) grow();
    const uint32_t hash = hash_of(text);
    for (size_t i = home_of(hash);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[i];
      if (slot.position == kEmpty) {
        slot = Slot{position, hash};
        ++size_;
        return position;
      }
      if (slot.hash == hash && matches(text_of(slot.position), text)) return slot.position;
    }
  }

  // The position held for `text`; none when no held text matches.
  template <class TextOf>
  std::optional<uint32_t> find(std::string_view text, const TextOf& text_of) const {
    if (size_ == 0) return std::nullopt;
    const uint32_t hash = hash_of(text);
    for (size_t i = home_of(hash);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (slot.position == kEmpty) return std::nullopt;
      if (slot.hash == hash && matches(text_of(slot.position), text)) return slot.position;
    }
  }

  size_t size() const { return size_; }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    uint32_t position = kEmpty;
    uint32_t hash = 0;
  };

  uint32_t hash_of(std::string_view text) const;
  bool matches(std::string_view held, std::string_view text) const;
  size_t home_of(uint32_t hash) const { return hash & (slots_.size() - 1); }
  void grow();

  std::vector<Slot> slots_;  // a power of two, at most three in four in use
  size_t size_ = 0;
  Match match_;
};

}  // namespace trovlet
