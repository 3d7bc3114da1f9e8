#pragma once
// Loading a large model touches hundreds of megabytes of fresh heap once.
// On virtual machines the page fault of every first-touched 4 KiB page costs
// more than the work done in it, so the heap is grown in one step and the
// kernel is asked to back it with transparent huge pages.

#include <cstddef>

namespace trovlet {

// Grows the heap by about `bytes` (64 MB at most) ahead of need and marks it
// for huge pages. Freed memory is then kept by the process instead of being
// trimmed, which suits a run that builds one model and exits. Does nothing
// where jemalloc or the sanitizers manage the heap, or for small sizes.
void reserve_heap_for_model(size_t bytes);

// Whether reserve_heap_for_model does anything in this build: when it does
// not, callers need not measure the model first.
bool heap_reserve_applies();

}  // namespace trovlet
