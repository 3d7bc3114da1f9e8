// jemalloc's settings, read when the first allocation starts it; MALLOC_CONF
// in the environment still overrides them. Joins only programs that link
// jemalloc.
//
// narenas:1 — one arena for every thread: the syntax trees are parsed on
// worker threads and freed by the model build on the main thread, and one
// arena lets the model reuse their memory instead of faulting in fresh
// pages; the per-thread caches keep the shared arena's lock rare.
// dirty_decay_ms:5000, muzzy_decay_ms:0 — freed pages go back to the system
// over five seconds. jemalloc starts returning some at once, on a curve over
// that time: at one second a large check, done in a fraction of one, still
// made 900 such calls, each splitting a huge page below, which then faults
// in again 4 KB at a time. A longer run still gives back what it no longer
// uses.

#include <jemalloc/jemalloc.h>
#include <sys/mman.h>

const char* malloc_conf = "narenas:1,dirty_decay_ms:5000,muzzy_decay_ms:0";

namespace {

// Huge pages for the heap's own mappings. The model is a few hundred
// thousand small records read in no particular order: with 4 KB pages most
// of its reads miss the TLB and every 4 KB costs a page fault, which on a
// virtual machine costs several times what it does on bare metal; 2 MB pages
// halved a large check's time there. jemalloc's own `thp:always` does the same
// but also for its bookkeeping, which holds more memory for no measured gain.
// The kernel decides: with transparent huge pages off the advice does nothing.
extent_hooks_t* jemalloc_hooks = nullptr;
extent_hooks_t huge_page_hooks;

void* alloc_advising_huge_pages(extent_hooks_t*, void* new_addr, size_t size, size_t alignment, bool* zero,
                                bool* commit, unsigned arena) {
  void* mapped = jemalloc_hooks->alloc(jemalloc_hooks, new_addr, size, alignment, zero, commit, arena);
  if (mapped != nullptr) madvise(mapped, size, MADV_HUGEPAGE);
  return mapped;
}

// Installed before main, while one thread runs; with one arena (narenas:1)
// arena 0 serves every allocation. Should the allocator refuse, it keeps its
// own hooks and nothing else changes.
[[maybe_unused]] const bool huge_pages_advised = [] {
  size_t size = sizeof jemalloc_hooks;
  if (mallctl("arena.0.extent_hooks", &jemalloc_hooks, &size, nullptr, 0) != 0 || jemalloc_hooks == nullptr)
    return false;
  huge_page_hooks = *jemalloc_hooks;
  huge_page_hooks.alloc = alloc_advising_huge_pages;
  extent_hooks_t* ours = &huge_page_hooks;
  return mallctl("arena.0.extent_hooks", nullptr, nullptr, &ours, sizeof ours) == 0;
}();

}  // namespace
