// What each test costs, for scripts/test-costs.sh: where TROVLET_TEST_COSTS
// names a folder (ctest sets it), each test process writes there one line
// per test: its suite, its name, its wall time, the processor time of the
// test process itself and of the programs it started and waited for (TLC's
// JVMs, trovlet, PlantUML), and the count of TLC starts, which the tests'
// `tlc` notes in the file TROVLET_TLC_STARTS names. The tests run one after
// the other in a process, so a test's share is the difference of the
// process's figures before and after it.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace trovlet {
namespace {

double cost_seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// User and system time of the process, or of its children waited for.
double processor_seconds(int who) {
  rusage usage{};
  if (getrusage(who, &usage) != 0) return 0;
  return cost_seconds(usage.ru_utime) + cost_seconds(usage.ru_stime);
}

// The lines of a file: one per TLC start.
long starts_in(const std::string& file) {
  std::ifstream in(file);
  long lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

class CostListener : public ::testing::EmptyTestEventListener {
 public:
  explicit CostListener(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A shard's file is written anew at each run; a process of no shard
    // (one of the slowest tests, alone) has one of its own.
    const char* shard = std::getenv("GTEST_SHARD_INDEX");
    const std::string name = shard && *shard ? "shard-" + std::string(shard) : "process-" + std::to_string(getpid());
    const std::string stem = (folder / name).string();
    starts_ = stem + ".tlc";
    out_ = std::fopen((stem + ".tsv").c_str(), "w");
    // Before any test runs, so that every program the tests start inherits
    // it. The starts are told on to the file named before (make test's
    // count of a stage) as the process ends.
    if (const char* outer = std::getenv("TROVLET_TLC_STARTS")) outer_ = outer;
    if (out_) setenv("TROVLET_TLC_STARTS", starts_.c_str(), 1);
    std::remove(starts_.c_str());
  }
  ~CostListener() override {
    if (out_) std::fclose(out_);
    if (!outer_.empty())
      if (std::FILE* outer = std::fopen(outer_.c_str(), "a")) {
        for (long i = starts_in(starts_); i > 0; --i) std::fputc('\n', outer);
        std::fclose(outer);
      }
    std::remove(starts_.c_str());
  }

  void OnTestStart(const ::testing::TestInfo&) override {
    started_ = std::chrono::steady_clock::now();
    self_ = processor_seconds(RUSAGE_SELF);
    children_ = processor_seconds(RUSAGE_CHILDREN);
    tlc_ = starts_in(starts_);
  }

  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (!out_) return;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    std::fprintf(out_, "%s\t%s\t%.3f\t%.3f\t%.3f\t%ld\n", test.test_suite_name(), test.name(), wall,
                 processor_seconds(RUSAGE_SELF) - self_, processor_seconds(RUSAGE_CHILDREN) - children_,
                 starts_in(starts_) - tlc_);
    std::fflush(out_);
  }

 private:
  std::string starts_;
  std::string outer_;
  std::FILE* out_ = nullptr;
  std::chrono::steady_clock::time_point started_;
  double self_ = 0;
  double children_ = 0;
  long tlc_ = 0;
};

// Listed before main runs the tests; gtest deletes the listener at exit.
struct CostListing {
  CostListing() {
    const char* folder = std::getenv("TROVLET_TEST_COSTS");
    if (folder && *folder) ::testing::UnitTest::GetInstance()->listeners().Append(new CostListener(folder));
  }
} cost_listing;

}  // namespace
}  // namespace trovlet
