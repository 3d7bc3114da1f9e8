#pragma once
// ListBuilder: the items of a list as the grammar reads them. The first few
// wait in place, the rest in a side vector; take() moves them all into a
// vector of exactly their number. A list costs one allocation of its own
// size instead of a vector grown by doubling.

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace trovlet {

template <class T, size_t N>
class ListBuilder {
 public:
  void push(T item) {
    if (count_ < N) few_[count_] = std::move(item);
    else rest_.push_back(std::move(item));
    ++count_;
  }
  size_t size() const { return count_; }

  std::vector<T> take() {
    std::vector<T> out;
    out.reserve(count_);
    for (size_t i = 0; i < count_ && i < N; ++i) out.push_back(std::move(few_[i]));
    for (T& item : rest_) out.push_back(std::move(item));
    count_ = 0;
    rest_.clear();
    return out;
  }

 private:
  std::array<T, N> few_{};
  std::vector<T> rest_;
  size_t count_ = 0;
};

}  // namespace trovlet
