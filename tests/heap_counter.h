#pragma once
// The bytes the test binary holds through operator new, counted by the
// replacement operators in heap_counter.cpp, so that a test can measure the
// peak of one operation. (malloc and free themselves are not counted.)

#include <cstddef>

namespace trovlet::testing {

size_t heap_bytes_held();

// Runs `operation` and returns the most bytes it held on top of what was
// held when it began.
template <class Operation>
size_t heap_peak_of(Operation&& operation);

namespace detail {
size_t start_peak();  // resets the peak to the bytes held now; returns them
size_t peak();
}  // namespace detail

template <class Operation>
size_t heap_peak_of(Operation&& operation) {
  const size_t base = detail::start_peak();
  operation();
  return detail::peak() - base;
}

}  // namespace trovlet::testing
