#include "verify/plan/run_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "verify/testing/run_exports.h"

namespace trovlet {
namespace {

using testing::run_of;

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

// A run with a looser module starts by it, so it takes its turn by the
// looser module's size: here the order by the looser modules differs from
// the order by the runs' own modules, which would start the large run whose
// looser module is the smallest of all last.
TEST(SmallestFirst, ARunWithALooserModuleGoesByThatModulesSize) {
  const auto with_loose = [](TlaRunExport run, double loose_states) {
    run.loose = TlaLooseRun{"L", "", "", {}, loose_states};
    return run;
  };
  const std::vector<TlaRunExport> runs = {with_loose(run_of({"A"}, 4e6), 64), run_of({"B"}, 1024),
                                          with_loose(run_of({"C"}, 2e5), 4096), run_of({"D"}, 16),
                                          with_loose(run_of({"E"}, 1e9), 16)};
  EXPECT_EQ(smallest_first(runs), (std::vector<size_t>{3, 4, 0, 1, 2}));
}

}  // namespace
}  // namespace trovlet
