// Every TLA+ module the golden cases write holds: TLC model-checks it with
// its configuration and finds no error. The consumer stage makes sure SANY
// and TLC accept every module; the test models are also written to hold,
// so a violation TLC finds in one is a fault of the exporter. Cases that
// expect `verify` to report a counterexample hold one on purpose and are
// passed over.
//
// The tools come from ../shared/tools/tla beside the source tree. Without
// them the test is skipped, except under CI=true, where it fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <set>
#include <vector>

#include "support/file_io.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"
#include "verify/run/tlc_process.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

// Every module under a `written/` tree of the cases, in path order.
std::vector<fs::path> golden_modules() {
  std::vector<fs::path> modules;
  for (const char* area : {"export-tla", "verify"}) {
    const fs::path root = kSourceDir / "tests" / "cases" / area;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const fs::path& path = it->path();
      if (path.extension() != ".tla") continue;
      const std::string text = path.generic_string();
      if (text.find("/written/") == std::string::npos) continue;
      const fs::path case_dir = text.substr(0, text.find("/written/"));
      Result<std::string> expected_stderr = read_file(case_dir / "stderr");
      if (expected_stderr.ok() && expected_stderr->find("tlc_result: counterexample") != std::string::npos) continue;
      modules.push_back(path);
    }
  }
  std::sort(modules.begin(), modules.end());
  return modules;
}

// The modules worth a run: cases that share a model write equal pairs, and
// each pair is checked once, under the first module's name.
std::vector<fs::path> distinct_modules() {
  std::set<std::string> seen;
  std::vector<fs::path> distinct;
  for (const fs::path& module : golden_modules()) {
    fs::path config = module;
    config.replace_extension(".cfg");
    Result<std::string> module_text = read_file(module), config_text = read_file(config);
    // An unreadable pair is kept, for the test to say so.
    if (module_text.ok() && config_text.ok() && !seen.insert(*module_text + '\0' + *config_text).second) continue;
    distinct.push_back(module);
  }
  return distinct;
}

bool tools_present() {
  std::error_code ec;
  return fs::exists(kTlaTools / "tlc", ec);
}

// One test per module, so that the runs spread over the test shards.
class TlaGoldenModules : public TempDirTest, public ::testing::WithParamInterface<fs::path> {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (tools_present()) return;
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "the TLA+ tools are missing at " << kTlaTools;
    GTEST_SKIP() << "skipped: the TLA+ tools are missing at " << kTlaTools;
  }
};

TEST_P(TlaGoldenModules, TlcFindsNoError) {
  const fs::path& module = GetParam();
  // A copy of the pair, since TLC writes its state files beside them.
  fs::create_directories(dir_ / "run");
  fs::path config = module;
  config.replace_extension(".cfg");
  ASSERT_TRUE(fs::exists(module) && fs::exists(config)) << module;
  fs::copy_file(module, dir_ / "run" / module.filename());
  fs::copy_file(config, dir_ / "run" / config.filename());
  Result<TlcRun> run =
      run_tlc((kTlaTools / "tlc").string(), dir_ / "run", config.filename().string(), module.filename().string());
  ASSERT_TRUE(run.ok()) << run.error().message();
  Result<std::string> text = read_file(module);
  ASSERT_TRUE(text.ok()) << module;
  EXPECT_EQ(classify_tlc_run(*run, tla_module_has_variables(*text)), TlcResult::Ok) << module << "\n" << run->output;
}

std::string module_name(const ::testing::TestParamInfo<fs::path>& info) {
  std::string name;
  for (char c : fs::relative(info.param, kSourceDir / "tests" / "cases").generic_string())
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Goldens, TlaGoldenModules, ::testing::ValuesIn(distinct_modules()), module_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TlaGoldenModules);

}  // namespace
}  // namespace trovlet
