// `check` end to end on the example models and on a generated model: both
// have no error, only the warnings their rules call for, and the run is
// clean under the sanitizers of the test build.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../bench/model_generator.h"
#include "support/process.h"
#include "temp_dir.h"

namespace trovlet {
namespace {

// Runs trovlet in the source tree.
ProcessOutput run_in_source_tree(const std::vector<std::string>& args) {
  ProcessRequest request;
  request.program = TROVLET_BIN;
  request.args = args;
  request.cwd = std::filesystem::path(TROVLET_SOURCE_DIR);
  Result<ProcessOutput> run = run_process(request);
  EXPECT_TRUE(run.ok());
  return run.ok() ? *run : ProcessOutput{};
}

ProcessOutput run_check(const std::filesystem::path& input) { return run_in_source_tree({"check", input.string()}); }

// The help desk keeps two faults for the README's tour to find: an event
// nobody raises, and a forbidden state its use cases reach.
TEST(ModelCheck, ExampleModelIsClean) {
  ProcessOutput out = run_check(std::filesystem::path(TROVLET_SOURCE_DIR) / "examples");
  const std::string order = "warning: state derivation for entity 'Order': ";
  const std::string unreachable = "is unreachable; add a create/default/transition/sets path or remove the variant\n";
  EXPECT_EQ(out.err,
            "warning: event 'TicketReopened' is never raised by any use case\n"
            "  hint: add `raises(usecase::Foo, event::TicketReopened)` in the relevant BUC file\n" +
                order +
                "comparison proposition 'total < 0' used in forbidden is not driven by sets(..., <comparison>, "
                "true/false): the forbidden condition is never triggered because the comparison remains false\n" +
                order +
                "enum column 'status' is driven by both transitions and sets; transitions are treated as the source "
                "of truth\n" +
                order + "enum variant 'status.shipped' " + unreachable + order + "enum variant 'status.cancelled' " +
                unreachable +
                "warning: state derivation for entity 'Ticket': forbidden state is reachable: status=closed AND "
                "awaiting_requester=true witnessed by awaiting_requester=true, status=closed; hint: multi-axis "
                "forbidden witnesses can be global-product artifacts; if these axes are correlated, model the "
                "transition with one usecase setting all correlated axes or add explicit guards\n");
  EXPECT_EQ(out.out, "OK: no errors\n");
  EXPECT_EQ(out.status, 0);
}

// The shipped examples are what `fmt` makes of them, as the README's tour
// has a reader check.
TEST(ModelCheck, ExampleModelIsFormatted) {
  ProcessOutput out = run_in_source_tree({"fmt", "--check", "examples/"});
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(out.out, "OK: all files formatted\n");
  EXPECT_EQ(out.status, 0);
}

class GeneratedModelCheck : public TempDirTest {};

TEST_F(GeneratedModelCheck, IsClean) {
  const std::filesystem::path dir = dir_ / "gen";
  std::filesystem::create_directories(dir);
  for (int m = 0; m < 3; ++m)
    std::ofstream(dir / fmt::format("mod_{}.trov", m)) << bench::generated_module(m, 4);
  ProcessOutput out = run_check(dir_);
  // Its rules leave state warnings (undriven comparisons, a missing required
  // state), never an error.
  std::istringstream lines(out.err);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.starts_with("warning: state derivation for entity 'Ent_")) << line;
  EXPECT_EQ(out.out, "OK: no errors\n");
  EXPECT_EQ(out.status, 0);
}

}  // namespace
}  // namespace trovlet
