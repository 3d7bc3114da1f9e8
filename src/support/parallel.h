#pragma once
// A small pool for independent jobs: run_parallel(n, job) calls job(i) once
// for every i below n, on a few threads, the calling thread among them, and
// returns when all are done. Jobs share nothing but their own result slots.

#include <cstddef>
#include <functional>

namespace trovlet {

// How many threads run_parallel uses at most, the calling one included:
// the hardware's threads, at most 8 (loading gains little beyond).
size_t parallel_thread_limit();

// Calls job(0) ... job(count - 1), each once, in no fixed order; the calling
// thread takes part. When no thread can be started, the calling thread runs
// every job. An exception a job throws is thrown again here, once every
// running job has finished (the first one caught; jobs not yet started then
// are skipped).
void run_parallel(size_t count, const std::function<void(size_t)>& job);

}  // namespace trovlet
