#pragma once
// NameParts: the parts of a dotted path (`Order.status`), held as its dotted
// text and a count. Identifiers hold no dot, so the parts are the text split
// at its dots. A path written without spaces is a view of the source text (a
// path nearly always is, so it costs no allocation); any other is joined
// into a text the path owns. Every part holds a character and every two a
// dot between them, so a text of 32 bits holds at most 2^31 parts: the count
// takes 31 bits and shares its word with the ownership flag, and no path a
// source text can hold is too long for it.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string_view>

namespace trovlet {

class NameParts {
 public:
  // Reads the parts one at a time, each a view of the dotted text.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = std::string_view;

    iterator() = default;
    std::string_view operator*() const { return {pos_, static_cast<size_t>(part_end() - pos_)}; }
    iterator& operator++();
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.left_ == b.left_; }

   private:
    friend class NameParts;
    iterator(const char* pos, const char* end, size_t left) : pos_(pos), end_(end), left_(left) {}
    const char* part_end() const;

    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    size_t left_ = 0;  // parts from this one to the end
  };
  using const_iterator = iterator;
  using value_type = std::string_view;

  NameParts() = default;
  // Parts joined into an owned text.
  NameParts(std::initializer_list<std::string_view> parts);
  // Parts read in order from one text: a view of it when only a dot lies
  // between each two parts, else joined.
  static NameParts of_source(std::span<const std::string_view> parts);
  // Parts read one by one, joined into an owned text.
  template <class Iterator>
  static NameParts joined(Iterator begin, Iterator end);

  NameParts(const NameParts& other);
  NameParts& operator=(const NameParts& other);
  NameParts(NameParts&& other) noexcept;
  NameParts& operator=(NameParts&& other) noexcept;
  ~NameParts() { release(); }

  // Parts past this number cannot come from one text (see above).
  static constexpr size_t kMaxCount = (size_t{1} << 31) - 1;

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  iterator begin() const { return {data_, data_ + length_, count_}; }
  iterator end() const { return {data_ + length_, data_ + length_, 0}; }
  std::string_view front() const { return *begin(); }
  std::string_view back() const;
  std::string_view operator[](size_t index) const;
  // The parts joined by dots, as written without spaces.
  std::string_view dotted() const { return {data_, length_}; }

  friend bool operator==(const NameParts& a, const NameParts& b) {
    return a.count_ == b.count_ && a.dotted() == b.dotted();
  }

 private:
  void own_joined(size_t length, size_t count);
  void release();

  const char* data_ = nullptr;
  uint32_t length_ = 0;
  uint32_t count_ : 31 = 0;
  uint32_t owned_ : 1 = 0;  // data_ is a heap text of this path's own
};
static_assert(sizeof(NameParts) == 16, "a path stays a pointer and two words");

template <class Iterator>
NameParts NameParts::joined(Iterator begin, Iterator end) {
  size_t length = 0;
  size_t count = 0;
  for (Iterator it = begin; it != end; ++it, ++count) length += std::string_view(*it).size() + (count ? 1 : 0);
  NameParts parts;
  parts.own_joined(length, count);
  char* out = const_cast<char*>(parts.data_);
  bool first = true;
  for (Iterator it = begin; it != end; ++it, first = false) {
    if (!first) *out++ = '.';
    for (char c : std::string_view(*it)) *out++ = c;
  }
  return parts;
}

}  // namespace trovlet
