#include "cli/verify_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovlet {
namespace {

TlaRunExport run_of(const std::vector<std::string>& checks, double states = 0) {
  TlaRunExport run;
  for (const std::string& name : checks) run.checks.push_back({name, {}, std::nullopt});
  run.estimated_states = states;
  return run;
}

// A run's configuration checking some of its checks: the lines of the
// others go, TypeOK and every other line stay, in their order.
TEST(ConfigChecking, LeavesOutTheLinesOfTheOtherChecks) {
  const std::string cfg =
      "SPECIFICATION Spec\nINVARIANT TypeOK\nINVARIANT Forbidden_Lamp_0\nINVARIANT Forbidden_Lamp_1\n"
      "CHECK_DEADLOCK FALSE\nPROPERTY Ships\nPROPERTY Ships_2\n";
  const TlaRunExport run = run_of({"Forbidden_Lamp_0", "Forbidden_Lamp_1", "Ships", "Ships_2"});
  struct Case {
    std::vector<size_t> kept;
    std::string cfg;
  } cases[] = {
      {{0, 1, 2, 3}, cfg},
      {{1, 2, 3},
       "SPECIFICATION Spec\nINVARIANT TypeOK\nINVARIANT Forbidden_Lamp_1\nCHECK_DEADLOCK FALSE\nPROPERTY Ships\n"
       "PROPERTY Ships_2\n"},
      {{2}, "SPECIFICATION Spec\nINVARIANT TypeOK\nCHECK_DEADLOCK FALSE\nPROPERTY Ships\n"},
      {{3}, "SPECIFICATION Spec\nINVARIANT TypeOK\nCHECK_DEADLOCK FALSE\nPROPERTY Ships_2\n"},
      {{}, "SPECIFICATION Spec\nINVARIANT TypeOK\nCHECK_DEADLOCK FALSE\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(config_checking(cfg, run, c.kept), c.cfg) << c.cfg;
}

// The smallest run starts first; runs of equal size keep the export's order.
TEST(SmallestFirst, OrdersRunsByTheirEstimatedStates) {
  const std::vector<TlaRunExport> runs = {run_of({"A"}, 262144), run_of({"B"}, 4), run_of({"C"}, 262144),
                                          run_of({"D"}, 1024), run_of({"E"}, 4)};
  EXPECT_EQ(smallest_first(runs), (std::vector<size_t>{1, 4, 3, 0, 2}));
  EXPECT_EQ(smallest_first({}), std::vector<size_t>{});
}

}  // namespace
}  // namespace trovlet
