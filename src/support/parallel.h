#pragma once
// A small pool for independent jobs: run_parallel(n, job) calls job(i) once
// for every i below n, on a few threads, the calling thread among them, and
// returns when all are done. Jobs share nothing but their own result slots.

#include <algorithm>
#include <cstddef>
#include <functional>

namespace trovlet {

// The processors this process may run on (its CPU affinity, as `taskset`
// sets it), at least 1; the hardware's threads where the affinity cannot be
// read.
size_t usable_cores();

// How many threads run_parallel uses at most, the calling one included:
// the usable cores, at most 8 (loading gains little beyond).
size_t parallel_thread_limit();

// Calls job(0) ... job(count - 1), each once, in no fixed order; the calling
// thread takes part. When no thread can be started, the calling thread runs
// every job. An exception a job throws is thrown again here, once every
// running job has finished (the first one caught; jobs not yet started then
// are skipped).
void run_parallel(size_t count, const std::function<void(size_t)>& job);
// The same on at most `threads` threads (at least one), whatever the
// hardware: for jobs that wait on child processes rather than compute. The
// jobs start in index order: each thread takes the lowest not yet taken.
void run_parallel(size_t count, const std::function<void(size_t)>& job, size_t threads);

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
