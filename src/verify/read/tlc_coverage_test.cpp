#include "verify/read/tlc_coverage.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "verify/read/tlc_verdict.h"
#include "verify/report/trace_summary.h"

namespace trovlet {
namespace {

// The actions that took a step as the postcondition prints them with TLC
// 2.20: one string a line, the set's braces around them.
std::string steps_taken(std::initializer_list<const char*> actions) {
  std::string text = "\"trovlet: the actions that took a step\"\n";
  if (actions.size() == 0) return text + "{}\n\"trovlet: end of the actions that took a step\"\n";
  const char* before = "{ ";
  for (const char* action : actions) {
    text += fmt::format("{}\"{}\"", before, action);
    before = ",\n  ";
  }
  return text + " }\n\"trovlet: end of the actions that took a step\"\n";
}

// A block of statistics as TLC 2.20 prints it with `-coverage`.
const std::string kStatistics = "The coverage statistics at 2026-12-15 10:00:23\n"
                                "<Init line 6, col 1 to line 6, col 4 of module M>: 1:1\n"
                                "  line 6, col 13 to line 6, col 29 of module M: 1:2\n"
                                "<Invariant_violated_Property line 8, col 1 to line 8, col 1 of module M>: 3:4\n"
                                "  |line 10, col 8 to line 10, col 11 of module M: 8\n"
                                "End of statistics.\n";

const std::string kDone = "Model checking completed. No error has been found.\n";
const std::string kCounts = "9 states generated, 4 distinct states found, 0 states left on queue.\n";

// Which actions took a step, by the list the postcondition printed: the
// last whole list counts, and nothing else does.
TEST(TlcCoverage, ActionsTaken) {
  using Taken = std::set<std::string, std::less<>>;
  struct Case {
    const char* name;
    std::string output;
    std::optional<Taken> taken;
  } cases[] = {
      {"a list over several lines", steps_taken({"Open", "Close_partly", "Touch"}) + kDone + kCounts,
       Taken{"Open", "Close_partly", "Touch"}},
      {"on one line", "\"trovlet: the actions that took a step\"\n{\"Open\", \"Close\"}\n"
                      "\"trovlet: end of the actions that took a step\"\n",
       Taken{"Open", "Close"}},
      {"no action took a step", steps_taken({}) + kDone, Taken{}},
      {"an action TLC split at its disjuncts is named once a part", steps_taken({"Ship", "Ship", "Open"}),
       Taken{"Ship", "Open"}},
      {"the last of several lists", steps_taken({"Open"}) + steps_taken({"Close"}), Taken{"Close"}},
      {"a list cut short is no answer: the whole one before it is",
       steps_taken({"Open"}) + "\"trovlet: the actions that took a step\"\n{ \"Close\",\n",
       Taken{"Open"}},
      {"a list that another line breaks into is not whole",
       "\"trovlet: the actions that took a step\"\n{ \"Open\",\nProgress(9) at 2026-12-15 10:02:00\n"
       "  \"Close\" }\n\"trovlet: end of the actions that took a step\"\n",
       std::nullopt},
      {"a list whose string never ends is not whole",
       "\"trovlet: the actions that took a step\"\n{ \"Open }\n\"trovlet: end of the actions that took a step\"\n",
       std::nullopt},
      {"TLC counted no steps: its action coverage was off", "\"trovlet: TLC counted no steps\"\n" + kDone,
       std::nullopt},
      {"no list", kDone + kCounts, std::nullopt},
      {"TLC's own statistics are not read", kStatistics + kDone, std::nullopt},
      {"carriage returns and indentation",
       "  \"trovlet: the actions that took a step\"\r\n{ \"Open\",\r\n  \"Close\" }\r\n"
       "\"trovlet: end of the actions that took a step\"  \r\n",
       Taken{"Open", "Close"}},
      {"bytes that are no UTF-8 and control characters pass as any other",
       steps_taken({"Op\xc3\x28", "Close\x1b[2J"}), Taken{"Op\xc3\x28", "Close\x1b[2J"}},
  };
  for (const Case& c : cases) {
    const std::optional<TlcCoverage> found = last_tlc_coverage(c.output);
    ASSERT_EQ(found.has_value(), c.taken.has_value()) << c.name;
    if (found) {
      EXPECT_EQ(found->taken, *c.taken) << c.name;
    }
  }
}

TEST(TlcCoverage, UsecasesNeverRun) {
  // "CancelLater" begins with "Cancel" and says nothing of it.
  const TlcCoverage coverage{{"Order_create_Place", "Ship_partly", "Order_status_Paid_open_to_paid", "PayLater",
                              "CancelLater"}};
  const std::vector<TlaUseCaseActions> usecases = {
      {"Place", {"Order_create_Place"}},
      // One of its forms ran.
      {"Ship", {"Ship", "Ship_partly"}},
      // Not in the list: TLC took no step of it.
      {"Cancel", {"Cancel"}},
      // A transition two raisers share is a run of each.
      {"Pay", {"Order_status_Paid_open_to_paid"}},
      {"PayNow", {"Order_status_Paid_open_to_paid"}},
      // An action is named whole: PayLater's step is none of Pay's.
      {"Refund", {"Pay"}},
      {"PayLater", {"PayLater"}},
      {"Pa", {"Pa"}},
  };
  EXPECT_EQ(usecases_never_run(usecases, coverage), (std::vector<std::string>{"Cancel", "Refund", "Pa"}));
}

// The postcondition goes above the closing line, so that every line of the
// module stays where TLC's traces and messages place it, under names that
// no word of the module takes.
TEST(TlcCoverage, StepCountOfTheModule) {
  const std::string module = "---- MODULE M ----\nVARIABLES x\nInit == x = 0\nNext == x' = 1 - x\n"
                             "Spec == Init /\\ [][Next]_x\n====\n";
  const std::string config = "SPECIFICATION Spec\nCHECK_DEADLOCK FALSE\n";
  const std::string definition =
      "\n\\* Once TLC has explored every state: the actions that took a step.\n"
      "StepsTaken ==\n"
      "  LET StepsTakenTLC == INSTANCE TLC\n"
      "      StepsTakenActions == StepsTakenTLC!TLCGet(\"spec\").actions\n"
      "  IN IF \\A stepsTakenAction \\in StepsTakenActions : \"coverage\" \\in DOMAIN stepsTakenAction\n"
      "     THEN /\\ StepsTakenTLC!PrintT(\"trovlet: the actions that took a step\")\n"
      "          /\\ StepsTakenTLC!PrintT({stepsTakenAction.name : stepsTakenAction \\in {stepsTakenBy \\in "
      "StepsTakenActions : stepsTakenBy.coverage.generated # 0}})\n"
      "          /\\ StepsTakenTLC!PrintT(\"trovlet: end of the actions that took a step\")\n"
      "     ELSE StepsTakenTLC!PrintT(\"trovlet: TLC counted no steps\")\n";
  TlcTexts texts = with_step_count(module, config);
  EXPECT_EQ(texts.module, module.substr(0, module.size() - 5) + definition + "====\n");
  EXPECT_EQ(texts.config, config + "POSTCONDITION StepsTaken\n");

  // A module that names them (a use case StepsTaken, a column of that
  // name) has them renamed; a name that only holds one of them is no
  // clash.
  const std::string taken = "---- MODULE M ----\nVARIABLES StepsTakenTLC, stepsTakenBy_2\nStepsTaken == 1\n"
                            "StepsTaken_2 == 2\nMyStepsTaken == 3\n====";
  texts = with_step_count(taken, "SPECIFICATION Spec");
  EXPECT_NE(texts.module.find("\nStepsTaken_3 ==\n  LET StepsTakenTLC_2 == INSTANCE TLC\n"
                              "      StepsTakenActions == StepsTakenTLC_2!"),
            std::string::npos)
      << texts.module;
  EXPECT_NE(texts.module.find("\\in {stepsTakenBy \\in"), std::string::npos) << texts.module;
  EXPECT_EQ(texts.config, "SPECIFICATION Spec\nPOSTCONDITION StepsTaken_3\n");

  // Without its closing line the module is not one to add to.
  texts = with_step_count("---- MODULE M ----\n", config);
  EXPECT_EQ(texts.module, "---- MODULE M ----\n");
  EXPECT_EQ(texts.config, config);
}

// The list and the statistics name actions, and an action may be named like
// any word of TLC's: the verdict and the summary read TLC's own lines only.
TEST(TlcCoverage, VerdictAndSummaryIgnoreTheStatistics) {
  for (const std::string& block :
       {kStatistics, steps_taken({"Invariant_violated_Property", "State_1"}),
        std::string("\"trovlet: TLC counted no steps\"\n")}) {
    // A tool error whose statistics hold "invariant", "property" and "violated".
    const std::string failure = "Error: TLC threw an unexpected exception.\n" + block;
    EXPECT_EQ(classify_tlc_run({255, failure}), TlcResult::ToolError) << block;
    EXPECT_EQ(summarize_tlc_output(failure),
              "error: Error: TLC threw an unexpected exception.\nTLC output (tail):\n"
              "  Error: TLC threw an unexpected exception.")
        << block;

    const std::string trace = "Error: Action property AfterAssert_Edit_0 is violated.\n"
                              "Error: The behavior up to this point is:\n"
                              "State 1: <Initial predicate>\n"
                              "/\\ Order_confirmed = FALSE\n\n";
    EXPECT_EQ(classify_tlc_run({13, trace + block + kCounts}), TlcResult::Counterexample) << block;
    EXPECT_EQ(summarize_tlc_output(trace + block + kCounts), summarize_tlc_output(trace + kCounts)) << block;
    EXPECT_EQ(without_tlc_coverage(trace + block + kCounts), trace + kCounts) << block;
  }
  // A block cut short goes with what it has; the line that cut it stays.
  EXPECT_EQ(without_tlc_coverage("a\nThe coverage statistics at now\n<Open line 8>: 1:1\nb\n"), "a\nb\n");
  EXPECT_EQ(without_tlc_coverage("a\n\"trovlet: the actions that took a step\"\n{ \"Open\",\nb\n"), "a\nb\n");
}

}  // namespace
}  // namespace trovlet
