// `check` end to end on the example model and on a generated model: both
// are clean, and the run is clean under the sanitizers of the test build.

#include <gtest/gtest.h>

#include <fstream>

#include <fmt/format.h>

#include "../bench/model_generator.h"
#include "support/process.h"
#include "temp_dir.h"

namespace trovlet {
namespace {

ProcessOutput run_check(const std::filesystem::path& input) {
  ProcessRequest request;
  request.program = TROVLET_BIN;
  request.args = {"check", input.string()};
  Result<ProcessOutput> run = run_process(request);
  EXPECT_TRUE(run.ok());
  return run.ok() ? *run : ProcessOutput{};
}

TEST(ModelCheck, ExampleModelIsClean) {
  ProcessOutput out = run_check(std::filesystem::path(TROVLET_SOURCE_DIR) / "examples");
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(out.out, "OK: no errors\n");
  EXPECT_EQ(out.status, 0);
}

class GeneratedModelCheck : public TempDirTest {};

TEST_F(GeneratedModelCheck, IsClean) {
  const std::filesystem::path dir = dir_ / "gen";
  std::filesystem::create_directories(dir);
  for (int m = 0; m < 3; ++m)
    std::ofstream(dir / fmt::format("mod_{}.trov", m)) << bench::generated_module(m, 4);
  ProcessOutput out = run_check(dir_);
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(out.out, "OK: no errors\n");
  EXPECT_EQ(out.status, 0);
}

}  // namespace
}  // namespace trovlet
