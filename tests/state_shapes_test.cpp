// The state-heavy benchmark shapes, small: each builds without an error and
// reaches the patterns its shape promises, so the benchmarks measure what
// they claim.

#include <gtest/gtest.h>

#include "../bench/state_model_generator.h"
#include "core/state/analyze.h"
#include "core/testing/statement_tables.h"

namespace trovlet {
namespace {

struct Shape {
  const char* name;
  std::string text;
  uint64_t cap;
  size_t patterns;  // over all entities
};

TEST(StateShapes, BuildCleanAndReachWhatTheyPromise) {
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

}  // namespace
}  // namespace trovlet
