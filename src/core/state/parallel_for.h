#pragma once
// Independent pieces of work handed to the worker pool in blocks: the
// per-entity derivations, the cross-entity rules and the wording of one
// analysis run, and the consistency checks.

#include <algorithm>
#include <cstddef>

#include "support/parallel.h"

namespace trovlet {

// Below this many predicates a model's analyses take a few milliseconds or
// less each: splitting them over threads costs more than it saves.
inline constexpr size_t kPredicatesWorthThreads = 16384;

// Calls work(i) once for every i below `count`, through run_parallel, one
// job per block of `block` indexes: the calls of one block run in order on
// one thread, and no more threads start than there are blocks. Returns once
// every call has returned. `work` must only read what other calls write, or
// write what no other call reads.
template <class Work>
void parallel_for(size_t count, size_t block, Work&& work) {
  block = std::max<size_t>(1, block);
  run_parallel((count + block - 1) / block, [&](size_t b) {
    for (size_t i = b * block; i < std::min(count, (b + 1) * block); ++i) work(i);
  });
}

}  // namespace trovlet
