#include "support/name_table.h"

#include <cstring>
#include <functional>

#include "support/check.h"

namespace trovlet {

namespace {

constexpr uint32_t kNoId = UINT32_MAX;
constexpr size_t kBlockSize = 64 * 1024;

uint64_t text_hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

std::optional<uint32_t> NameTable::find(std::string_view text) const {
  const uint32_t* first = by_hash_.find(text_hash(text));
  if (!first) return std::nullopt;
  for (uint32_t id = *first; id != kNoId; id = same_hash_[id])
    if (texts_[id] == text) return id;
  return std::nullopt;
}

uint32_t NameTable::intern(std::string_view text) {
  TROVLET_CHECK(texts_.size() < kNoId, "too many distinct names");
  const auto next = static_cast<uint32_t>(texts_.size());
  auto [first, inserted] = by_hash_.insert(text_hash(text), next);
  if (!inserted) {
    uint32_t id = *first;
    while (true) {
      if (texts_[id] == text) return id;
      if (same_hash_[id] == kNoId) break;
      id = same_hash_[id];
    }
    same_hash_[id] = next;
  }
  texts_.push_back(stored_copy(text));
  same_hash_.push_back(kNoId);
  return next;
}

void NameTable::reserve(size_t count) {
  by_hash_.reserve(count);
  texts_.reserve(count);
  same_hash_.reserve(count);
}

std::string_view NameTable::text(uint32_t id) const {
  TROVLET_CHECK(id < texts_.size(), "name id from another table");
  return texts_[id];
}

// Names are short: most share a 64 KiB block; a longer one gets its own.
std::string_view NameTable::stored_copy(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > block_left_) {
    if (text.size() > kBlockSize / 4) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
      std::memcpy(blocks_.back().get(), text.data(), text.size());
      return {blocks_.back().get(), text.size()};
    }
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    block_next_ = blocks_.back().get();
    block_left_ = kBlockSize;
  }
  std::memcpy(block_next_, text.data(), text.size());
  const std::string_view stored(block_next_, text.size());
  block_next_ += text.size();
  block_left_ -= text.size();
  return stored;
}

}  // namespace trovlet
