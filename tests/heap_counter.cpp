// Replaces the global operator new and delete of the test binary: each
// allocation counts its usable size while it lives.

#include "heap_counter.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace trovlet::testing {

namespace {

// Allocations go through counted_allocation and releases through counted_free, which add and
// subtract the same malloc_usable_size, so g_held falls back as blocks die. start_peak lowers
// g_peak to the bytes held, and allocations on any thread raise it from there. Both counters are
// global, so two measurements must not overlap.
std::atomic<size_t> g_held{0};
std::atomic<size_t> g_peak{0};

void* counted_allocation(size_t size, size_t alignment) {
  // malloc(0) may return null, which would look like exhaustion here.
  if (size == 0) size = 1;
  while (true) {
    // aligned_alloc gets a multiple of the alignment: 100 bytes at 64 become 128.
    void* p = alignment <= alignof(std::max_align_t) ? std::malloc(size) : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (p) {
      size_t held = g_held.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
      size_t peak = g_peak.load();
      // A failed exchange reloads peak, so the loop ends once another thread has stored a peak at
      // least as high.
      while (held > peak && !g_peak.compare_exchange_weak(peak, held)) {
      }
      return p;
    }
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    // The handler may free memory for another try, or throw to end the loop.
    handler();
  }
}

void counted_free(void* p) {
  if (!p) return;
  // The size must be read while the block is still allocated.
  g_held.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

size_t heap_bytes_held() { return g_held.load(); }

namespace detail {
size_t start_peak() {
  size_t held = g_held.load();
  g_peak.store(held);
  return held;
}
size_t peak() { return g_peak.load(); }
}  // namespace detail

}  // namespace trovlet::testing

using trovlet::testing::counted_allocation;
using trovlet::testing::counted_free;

void* operator new(size_t size) { return counted_allocation(size, 0); }
void* operator new[](size_t size) { return counted_allocation(size, 0); }
void* operator new(size_t size, std::align_val_t a) { return counted_allocation(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return counted_allocation(size, static_cast<size_t>(a)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted_allocation(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted_allocation(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, size_t) noexcept { counted_free(p); }
void operator delete[](void* p, size_t) noexcept { counted_free(p); }
// free also releases aligned_alloc blocks, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { counted_free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { counted_free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { counted_free(p); }
