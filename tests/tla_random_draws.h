#pragma once
// The draws of the random models (tla_random_model.h): splitmix64, whose
// output for a seed is fixed everywhere, unlike the standard library's
// distributions, so that a seed names the same model on every machine.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trovlet::testing {

class RandomDraws {
 public:
  explicit RandomDraws(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0..n-1
  size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }
  bool chance(int percent) { return below(100) < static_cast<size_t>(percent); }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[below(items.size())];
  }

 private:
  uint64_t state_;
};

}  // namespace trovlet::testing
