#pragma once
// Independent pieces of work spread over a few threads: the per-entity
// derivations and the cross-entity rules of one analysis run.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace trovlet {

// The threads a run of `count` pieces in blocks of `block` uses: one per
// block, at most one per core and at most eight (past that the pieces are
// too small for more to pay).
inline size_t parallel_workers(size_t count, size_t block) {
  const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
  const size_t blocks = (count + block - 1) / std::max<size_t>(1, block);
  return std::max<size_t>(1, std::min({cores, size_t{8}, blocks}));
}

// Below this many predicates a model's analyses take a millisecond or less
// each: splitting them over threads costs more than it saves.
inline constexpr size_t kPredicatesWorthThreads = 4096;

// Calls work(i) once for every i below `count`, on up to
// parallel_workers(count, block) threads, the caller's among them. Indexes
// go out in blocks of `block`, in ascending order; the calls of one block run
// in order on one thread. Returns once every call has returned. `work` must
// only read what other calls write, or write what no other call reads.
template <class Work>
void parallel_for(size_t count, size_t block, Work&& work) {
  block = std::max<size_t>(1, block);
  std::atomic<size_t> next{0};
  auto run = [&] {
    for (size_t start; (start = next.fetch_add(block)) < count;)
      for (size_t i = start; i < std::min(count, start + block); ++i) work(i);
  };
  std::vector<std::thread> threads;
  const size_t workers = parallel_workers(count, block);
  for (size_t t = 1; t < workers; ++t) {
    try {
      threads.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones running share the work
    }
  }
  run();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace trovlet
