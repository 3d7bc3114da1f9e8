#include "cli/tlc_coverage.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "cli/tlc_runner.h"

namespace trovlet {
namespace {

// A block of statistics as TLC 2.20 prints it, with an entry per action
// ("name", "distinct:generated") and a sub-expression line under each.
std::string coverage_block(std::initializer_list<std::pair<const char*, const char*>> actions) {
  std::string block = "The coverage statistics at 2026-12-15 10:00:23\n"
                      "<Init line 6, col 1 to line 6, col 4 of module M>: 1:1\n"
                      "  line 6, col 13 to line 6, col 29 of module M: 1:2\n";
  int line = 8;
  for (auto [name, counts] : actions) {
    block += fmt::format("<{} line {}, col 1 to line {}, col 1 of module M (10 5 12 18)>: {}\n", name, line, line,
                         counts);
    block += fmt::format("  |line {}, col 8 to line {}, col 11 of module M: 8\n", line + 1, line + 1);
    line += 5;
  }
  return block + "<Safety line 26, col 1 to line 26, col 6 of module M>\n"
                 "  line 26, col 11 to line 26, col 15 of module M: 4\n"
                 "End of statistics.\n";
}

const std::string kDone = "Model checking completed. No error has been found.\n";
const std::string kCounts = "9 states generated, 4 distinct states found, 0 states left on queue.\n";

// Which actions took a step, by the statistics: the last finished block
// counts, an action's lines add up, and a step counts by the states it
// generated, whether or not they were new.
TEST(TlcCoverage, ActionsTaken) {
  using Taken = std::map<std::string, bool, std::less<>>;
  struct Case {
    const char* name;
    std::string output;
    std::optional<Taken> taken;
  } cases[] = {
      {"taken, never taken, and taken finding only states seen before",
       kDone + coverage_block({{"Open", "3:4"}, {"Close", "0:0"}, {"Touch", "0:4"}}) + kCounts,
       Taken{{"Init", true}, {"Open", true}, {"Close", false}, {"Touch", true}}},
      {"an action split at its disjuncts is taken where any of them is",
       kDone + coverage_block({{"Close", "0:0"}, {"Close", "2:2"}, {"Ship", "1:3"}, {"Ship", "0:0"},
                               {"Open", "0:0"}, {"Open", "0:0"}}),
       Taken{{"Init", true}, {"Close", true}, {"Ship", true}, {"Open", false}}},
      {"the last of several blocks: the ones before count the states explored by then",
       "Progress(3) at 2026-12-15 10:01:00: 40 states generated\n" +
           coverage_block({{"Open", "0:0"}, {"Close", "0:0"}}) + "Progress(9) at 2026-12-15 10:02:00\n" +
           coverage_block({{"Open", "1:7"}, {"Close", "0:0"}}) + kDone +
           coverage_block({{"Open", "2:9"}, {"Close", "0:3"}}),
       Taken{{"Init", true}, {"Open", true}, {"Close", true}}},
      {"a block cut short is no answer: the finished one before it is",
       coverage_block({{"Open", "0:0"}}) + "The coverage statistics at 2026-12-15 10:03:00\n"
           "<Open line 8, col 1 to line 8, col 1 of module M>: 5:5\n",
       Taken{{"Init", true}, {"Open", false}}},
      {"a block that another line breaks into is not finished",
       "The coverage statistics at 2026-12-15 10:03:00\n<Open line 8, col 1 to line 8, col 1 of module M>: 5:5\n"
       "Progress(9) at 2026-12-15 10:02:00\nEnd of statistics.\n",
       std::nullopt},
      {"no statistics", kDone + kCounts, std::nullopt},
      {"carriage returns, numbers of any length, and lines that are no entry",
       "The coverage statistics at 2026-12-15\r\n"
       "<Open line 8, col 1 to line 8, col 1 of module M>: 0:000000000000000000000000000000001\r\n"
       "<Close line 9, col 1 to line 9, col 1 of module M>: 99999999999999999999999:0\r\n"
       "<>: 1:1\r\n<Shut line 9>: x:1\r\n<Lock line 9>: 1:\r\n<Wipe line 9>: 1:2 3\r\n"
       "<Safety line 26, col 1 to line 26, col 6 of module M>\r\n"
       "End of statistics.\r\n",
       Taken{{"Open", true}, {"Close", false}}},
      {"bytes that are no UTF-8 and control characters pass as any other",
       "The coverage statistics at \xff\xfe\n"
       "<Op\xc3\x28 line 8, col 1 to line 8, col 1 of module M>: 1:1\n"
       "<Close line 9, col 1 to line 9, col 1 of module \x1b[2JM>: 0:0\n"
       "  \xff line 3: 1\n"
       "End of statistics.\n",
       Taken{{"Op\xc3\x28", true}, {"Close", false}}},
  };
  for (const Case& c : cases) {
    const std::optional<TlcCoverage> found = last_tlc_coverage(c.output);
    ASSERT_EQ(found.has_value(), c.taken.has_value()) << c.name;
    if (found) EXPECT_EQ(found->taken, *c.taken) << c.name;
  }
}

TEST(TlcCoverage, UsecasesNeverRun) {
  const TlcCoverage coverage{{{"Order_create_Place", true},
                              {"Ship", false},
                              {"Ship_partly", true},
                              {"Cancel", false},
                              // A name that begins with another's says nothing of it.
                              {"CancelLater", true},
                              {"Order_status_Paid_open_to_paid", true}}};
  const std::vector<TlaUseCaseActions> usecases = {
      {"Place", {"Order_create_Place"}},
      // One of its forms ran.
      {"Ship", {"Ship", "Ship_partly"}},
      {"Cancel", {"Cancel"}},
      // Not in the statistics: TLC took no step of it.
      {"Refund", {"Refund"}},
      // A transition two raisers share is a run of each.
      {"Pay", {"Order_status_Paid_open_to_paid"}},
      {"PayLater", {"Order_status_Paid_open_to_paid"}},
  };
  EXPECT_EQ(usecases_never_run(usecases, coverage), (std::vector<std::string>{"Cancel", "Refund"}));
}

// The statistics name actions, and an action may be named like any word of
// TLC's: the verdict and the summary read TLC's own lines only.
TEST(TlcCoverage, VerdictAndSummaryIgnoreTheStatistics) {
  const std::string block = coverage_block({{"Invariant_violated_Property", "0:0"}, {"State_1", "1:1"}});
  // A tool error whose statistics hold "invariant", "property" and "violated".
  const std::string failure = "Error: TLC threw an unexpected exception.\n" + block;
  EXPECT_EQ(classify_tlc_run({255, failure}), TlcResult::ToolError);
  EXPECT_EQ(summarize_tlc_output(failure),
            "error: Error: TLC threw an unexpected exception.\nTLC output (tail):\n"
            "  Error: TLC threw an unexpected exception.");

  const std::string trace = "Error: Action property AfterAssert_Edit_0 is violated.\n"
                            "Error: The behavior up to this point is:\n"
                            "State 1: <Initial predicate>\n"
                            "/\\ Order_confirmed = FALSE\n\n";
  EXPECT_EQ(classify_tlc_run({13, trace + block + kCounts}), TlcResult::Counterexample);
  EXPECT_EQ(summarize_tlc_output(trace + block + kCounts), summarize_tlc_output(trace + kCounts));
  EXPECT_EQ(without_tlc_coverage(trace + block + kCounts), trace + kCounts);
  // A block cut short goes with what it has; the line that cut it stays.
  EXPECT_EQ(without_tlc_coverage("a\nThe coverage statistics at now\n<Open line 8>: 1:1\nb\n"), "a\nb\n");
}

}  // namespace
}  // namespace trovlet
