#include "support/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace trovlet {

size_t usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // A machine of more processors than the set holds fails the call: the
  // hardware's count stands in.
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<size_t>(CPU_COUNT(&set));
  return std::max<size_t>(1, std::thread::hardware_concurrency());
}

size_t parallel_thread_limit() {
  constexpr size_t kMaximum = 8;
  return std::min(usable_cores(), kMaximum);
}

void run_parallel(size_t count, const std::function<void(size_t)>& job) {
  run_parallel(count, job, parallel_thread_limit());
}

void run_parallel(size_t count, const std::function<void(size_t)>& job, size_t threads) {
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr first_failure;
  std::mutex failure_mutex;
  // Each thread takes the next job not yet taken until none is left.
  auto work = [&] {
    for (size_t i = next.fetch_add(1); i < count && !failed.load(); i = next.fetch_add(1)) {
      try {
        job(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(failure_mutex);
        if (!first_failure) first_failure = std::current_exception();
        failed.store(true);
      }
    }
  };
  std::vector<std::thread> helpers;
  const size_t wanted = std::min(std::max<size_t>(threads, 1), count);
  if (wanted > 1) helpers.reserve(wanted - 1);
  for (size_t i = 1; i < wanted; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // out of threads (or address space): fewer hands do the rest
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (first_failure) std::rethrow_exception(first_failure);
}

}  // namespace trovlet
