// Every input of the whole-build fuzz corpus (cases the fuzzer found
// interesting or once broke) goes through the harness again, under the
// sanitizers: load, build, check warnings and every diagnostic worded.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "fuzz/build_harness.h"
#include "support/file_io.h"
#include "temp_dir.h"

namespace trovlet {
namespace {

using BuildCorpus = TempDirTest;

TEST_F(BuildCorpus, EveryInputBuildsAndRenders) {
  const std::filesystem::path dir = std::filesystem::path(TROVLET_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "build";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const std::filesystem::path& file : files) {
    Result<std::string> input = read_file(file);
    ASSERT_TRUE(input.ok()) << file;
    testing::build_fuzz_input(*input, dir_);
  }
}

// The input is cut at lines "---" into at most four files.
TEST(BuildCorpusInput, CutsIntoAtMostFourFiles) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(testing::fuzz_input_files(""), V{""});
  EXPECT_EQ(testing::fuzz_input_files("a\n---\nb"), (V{"a", "b"}));
  EXPECT_EQ(testing::fuzz_input_files("1\n---\n2\n---\n3\n---\n4\n---\n5"), (V{"1", "2", "3", "4\n---\n5"}));
}

}  // namespace
}  // namespace trovlet
