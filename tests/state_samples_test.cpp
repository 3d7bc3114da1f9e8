// The state analysis over samples: the state-heavy benchmark shapes, small,
// build without an error and reach the patterns their shape promises, so
// the benchmarks measure what they claim; and every model of the state fuzz
// corpus (cases the fuzzer found interesting or once broke) goes through the
// analysis and the wording of its findings under the sanitizers.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../bench/state_model_generator.h"
#include "cli/state_check_warnings.h"
#include "core/state/analyze.h"
#include "core/testing/statement_tables.h"
#include "support/file_io.h"

namespace trovlet {
namespace {

struct Shape {
  const char* name;
  std::string text;
  uint64_t cap;
  size_t patterns;  // over all entities
};

TEST(StateSamples, ShapesBuildCleanAndReachWhatTheyPromise) {
  const Shape shapes[] = {
      {"bool toggles", bench::bool_toggle_model(6, 2), 1024, 64},
      {"enum chain", bench::enum_chain_model(20, 3), 256, 20},
      {"forbidden rules", bench::forbidden_rules_model(20), 1024, 512},
      {"wide model", bench::wide_model(5), 256, 10},
      {"pair constraints", bench::pair_constraints_model(4, 6), 256, 4 * 64},
  };
  for (const Shape& shape : shapes) {
    testing::BuiltModel built = testing::build_text(shape.text);
    EXPECT_EQ(built.diagnostics.find("error:"), std::string::npos) << shape.name << "\n" << built.diagnostics;
    size_t patterns = 0;
    for (const StatePatternResult& result : analyze_state_patterns(built.build.model, {}, shape.cap))
      patterns += result.patterns.size();
    EXPECT_EQ(patterns, shape.patterns) << shape.name;
  }
}

TEST(StateSamples, FuzzCorpusGoesThroughTheAnalysis) {
  const std::filesystem::path dir = std::filesystem::path(TROVLET_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "state";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  size_t analysed = 0;
  for (const std::filesystem::path& file : files) {
    Result<std::string> text = read_file(file);
    ASSERT_TRUE(text.ok()) << file;
    testing::BuiltModel built = testing::build_text(*text);
    if (built.diagnostics.find("error:") != std::string::npos) continue;
    for (const StatePatternResult& result : analyze_state_patterns(built.build.model, {}, 64))
      for (const StateFinding& finding : result.diagnostics) EXPECT_FALSE(state_check_sentence(finding).empty());
    ++analysed;
  }
  EXPECT_GT(analysed, 0u);
}

}  // namespace
}  // namespace trovlet
