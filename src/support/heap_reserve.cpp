#include "support/heap_reserve.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TROVLET_OWN_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TROVLET_OWN_HEAP 0
#endif
#endif
// jemalloc keeps one arena for all threads and reuses what the build frees;
// the reserve below would only tune the C library's malloc, unused then.
#if defined(TROVLET_JEMALLOC)
#define TROVLET_OWN_HEAP 0
#endif
#ifndef TROVLET_OWN_HEAP
#define TROVLET_OWN_HEAP 1
#endif

namespace trovlet {

bool heap_reserve_applies() {
#if defined(__GLIBC__) && TROVLET_OWN_HEAP
  return true;
#else
  return false;
#endif
}

void reserve_heap_for_model(size_t bytes) {
#if defined(__GLIBC__) && TROVLET_OWN_HEAP
  constexpr size_t kHugePage = size_t{2} << 20;
  constexpr size_t kMinimum = size_t{64} << 20;  // below this the faults cost little
  // Measured on generated models: a reserve of about 110 MB (a 3 MB model)
  // checks about 15% faster; one of 500 MB (13 MB) checks 20 to 40% slower
  // than none, the kernel zeroing and compacting huge pages for longer than
  // the faults they save. Larger models get the first part only. Since the
  // syntax trees are parsed on worker threads, into their own malloc arenas,
  // this heap holds mostly the model: on a 10.6 MB model 64 MB checks as fast
  // as 128 MB with 7 MB less peak memory, and 5-10% faster than none.
  constexpr size_t kMaximum = size_t{64} << 20;
  constexpr size_t kKeepFreed = size_t{1} << 30;  // mallopt takes an int
  if (bytes < kMinimum) return;
  if (bytes > kMaximum) bytes = kMaximum;
  // Arenas stay one per thread: with M_ARENA_MAX 1 the parsing threads wait on
  // its lock (10.6 MB model: 0.74 s against 0.46 s, for 11 MB less memory).
  // Keep large blocks and freed tops in the heap so the reserve stays in use.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeepFreed));
  mallopt(M_TOP_PAD, static_cast<int>(bytes));
  // One allocation larger than what is left at the top makes malloc grow the
  // heap by `bytes` at once; the new range is then marked for huge pages.
  void* probe = std::malloc(size_t{1} << 20);
  if (probe != nullptr) {
    auto start = (reinterpret_cast<uintptr_t>(probe) + kHugePage - 1) & ~(kHugePage - 1);
    auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  }
  mallopt(M_TOP_PAD, 0);
  std::free(probe);
#else
  (void)bytes;
#endif
}

}  // namespace trovlet
