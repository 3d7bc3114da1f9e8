/*
 * Stores a dotted path either as a view of the source text or as a heap text of its own, with
 * owned_ telling which. of_source picks the view where it can; joined and the copy of an owning
 * path get their buffer from own_joined and fill it themselves. Reading splits the text again at
 * its dots, guided by the count.
 */
#include "syntax/ast/name_parts.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "support/check.h"

namespace trovlet {

const char* NameParts::iterator::part_end() const {
  // The last part runs to the end of the text, so no search is needed.
  if (left_ <= 1) return end_;
  return std::find(pos_, end_, '.');
}

NameParts::iterator& NameParts::iterator::operator++() {
  const char* next = part_end();
  // After an empty last part's dot, pos_ already equals end_; iterators therefore compare by
  // left_, which still counts that part.
  pos_ = next == end_ ? end_ : next + 1;
  --left_;
  return *this;
}

NameParts::NameParts(std::initializer_list<std::string_view> parts) {
  *this = joined(parts.begin(), parts.end());
}

NameParts NameParts::of_source(std::span<const std::string_view> parts) {
  if (parts.empty()) return {};
  for (size_t i = 1; i < parts.size(); ++i) {
    const char* dot = parts[i - 1].data() + parts[i - 1].size();
    // The address is compared first, so the byte at `dot` is read only when the next part starts
    // right behind it.
    if (parts[i].data() != dot + 1 || *dot != '.') return joined(parts.begin(), parts.end());
  }
  const char* first = parts.front().data();
  const size_t length = static_cast<size_t>(parts.back().data() + parts.back().size() - first);
  TROVLET_CHECK(length <= UINT32_MAX && parts.size() <= kMaxCount, "a path longer than its source text");
  NameParts path;
  path.data_ = first;
  path.length_ = static_cast<uint32_t>(length);
  path.count_ = static_cast<uint32_t>(parts.size()) & kMaxCount;
  return path;
}

NameParts::NameParts(const NameParts& other) { *this = other; }

NameParts& NameParts::operator=(const NameParts& other) {
  if (this == &other) return *this;
  if (!other.owned_) {
    release();
    data_ = other.data_;
    length_ = other.length_;
    count_ = other.count_;
    return *this;
  }
  NameParts copy;
  copy.own_joined(other.length_, other.count_);
  std::memcpy(const_cast<char*>(copy.data_), other.data_, other.length_);
  // The text is copied into a separate path first, so a failed allocation leaves this one
  // unchanged.
  return *this = std::move(copy);
}

NameParts::NameParts(NameParts&& other) noexcept { *this = std::move(other); }

NameParts& NameParts::operator=(NameParts&& other) noexcept {
  if (this == &other) return *this;
  release();
  data_ = std::exchange(other.data_, nullptr);
  length_ = std::exchange(other.length_, 0);
  count_ = other.count_;
  owned_ = other.owned_;
  // Bit-fields cannot bind to the reference std::exchange takes, so these two are reset by hand.
  other.count_ = 0;
  other.owned_ = 0;
  return *this;
}

std::string_view NameParts::back() const {
  TROVLET_CHECK(count_ > 0, "the last part of an empty path");
  const std::string_view text = dotted();
  if (count_ == 1) return text;
  return text.substr(text.rfind('.') + 1);
}

std::string_view NameParts::operator[](size_t index) const {
  TROVLET_CHECK(index < count_, "path part index out of range");
  // Walks from the front, so the cost grows with the index.
  iterator it = begin();
  for (size_t i = 0; i < index; ++i) ++it;
  return *it;
}

void NameParts::own_joined(size_t length, size_t count) {
  TROVLET_CHECK(length <= UINT32_MAX && count <= kMaxCount, "a path longer than its source text");
  release();
  // The buffer is left unfilled. A single empty part has length 0 and count 1 and needs no buffer.
  data_ = length ? new char[length] : nullptr;
  owned_ = length != 0;
  length_ = static_cast<uint32_t>(length);
  count_ = static_cast<uint32_t>(count) & kMaxCount;
}

// Leaves length_ and count_ as they are; a caller that keeps using the path must set them.
void NameParts::release() {
  if (owned_) delete[] data_;
  data_ = nullptr;
  owned_ = 0;
}

}  // namespace trovlet
