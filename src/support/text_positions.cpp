#include "support/text_positions.h"

#include "support/ascii_case.h"

namespace trovlet {

uint32_t TextPositions::hash_of(std::string_view text) const {
  // FNV-1a over the bytes, folded to lower case when case is ignored, so
  // that texts equal ignoring case hash alike.
  uint64_t h = 0xCBF29CE484222325ull;
  const bool fold = match_ == Match::IgnoringAsciiCase;
  for (char c : text) {
    h ^= static_cast<unsigned char>(fold ? ascii_lower(c) : c);
    h *= 0x100000001B3ull;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

bool TextPositions::matches(std::string_view held, std::string_view text) const {
  return match_ == Match::Exact ? held == text : equal_ignoring_ascii_case(held, text);
}

void TextPositions::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : 2 * old.size(), Slot{});
  for (const Slot& slot : old) {
    if (slot.position == kEmpty) continue;
    size_t i = home_of(slot.hash);
    while (slots_[i].position != kEmpty) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = slot;
  }
}

}  // namespace trovlet
