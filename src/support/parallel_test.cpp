#include "support/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <vector>

#include "support/out_of_memory.h"

namespace trovlet {
namespace {

TEST(RunParallel, RunsEveryJobOnce) {
  for (size_t count : {0, 1, 2, 7, 1000}) {
    std::vector<std::atomic<int>> runs(count);
    run_parallel(count, [&runs](size_t i) { runs[i].fetch_add(1); });
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << "job " << i << " of " << count;
  }
}

// Jobs start lowest index first: on one thread, one after the other.
TEST(RunParallel, StartsJobsInIndexOrder) {
  std::vector<size_t> order;
  run_parallel(5, [&order](size_t i) { order.push_back(i); }, 1);
  EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4}));
}

TEST(RunParallel, AJobsExceptionReachesTheCaller) {
  std::atomic<int> finished{0};
  EXPECT_THROW(run_parallel(64,
                            [&finished](size_t i) {
                              if (i == 5) throw std::runtime_error("job 5");
                              finished.fetch_add(1);
                            }),
               std::runtime_error);
  EXPECT_LE(finished.load(), 63);
}

// A worker that runs out of memory ends the process with the one report,
// naming the step of its own thread.
TEST(RunParallelDeathTest, AWorkerOutOfMemoryReportsItsStep) {
  EXPECT_EXIT(
      {
        install_out_of_memory_handler();
        MemoryStep outer("building the model");
        run_parallel(parallel_thread_limit() * 4, [](size_t i) {
          MemoryStep step("loading " + std::to_string(i) + ".trov");
          if (i % 3 == 2) std::get_new_handler()();
        });
      },
      ::testing::ExitedWithCode(1), "^Error: out of memory while loading [0-9]+\\.trov\n$");
}

}  // namespace
}  // namespace trovlet
