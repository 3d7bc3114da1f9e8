/*
 * Checks how TLC's exit status and text become a result and a short summary. Hand-written output
 * goes straight into the functions, so these tests start neither TLC nor Java. Summaries are
 * compared as whole strings, which makes headline wording, indentation and line order part of what
 * is fixed here. The tests share no state and can run in any order.
 */
#include "cli/tlc_runner.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace trovlet {
namespace {

TEST(TlcRunner, Classification) {
  // The exit status picks the branch first: zero can end only in Ok or ToolError, nonzero only in
  // Counterexample or ToolError. The braces set just status and output.
  EXPECT_EQ(classify_tlc_run({0, "Model checking completed. No error has been found.\n"}), TlcResult::Ok);
  EXPECT_EQ(classify_tlc_run({0, "No errors found"}), TlcResult::Ok);
  // Exit 0 proves nothing without the fingerprint.
  EXPECT_EQ(classify_tlc_run({0, ""}), TlcResult::ToolError);
  EXPECT_EQ(classify_tlc_run({12, "Error: Invariant TypeOK is violated."}), TlcResult::Counterexample);
  // Any letter case, even on different lines.
  EXPECT_EQ(classify_tlc_run({13, "the INVARIANT\nwas VIOLATED"}), TlcResult::Counterexample);
  // "properties" does not contain "property", so the invariant-or-property rule misses this text
  // and the separate temporal phrase has to match it.
  EXPECT_EQ(classify_tlc_run({13, "Error: Temporal properties were violated."}), TlcResult::Counterexample);
  EXPECT_EQ(classify_tlc_run({150, "Property P is violated"}), TlcResult::Counterexample);
  EXPECT_EQ(classify_tlc_run({13, "Error: Action property AfterAssert_Edit_0 is violated."}),
            TlcResult::Counterexample);
  // A name alone is not a violation: "invariant" is there, "violated" is not.
  EXPECT_EQ(classify_tlc_run({150, "***Parse Error***\nInvariant Safety"}), TlcResult::ToolError);
  // Success wording is not consulted once the status is nonzero.
  EXPECT_EQ(classify_tlc_run({137, "Model checking completed."}), TlcResult::ToolError);
}

TEST(TlcRunner, CounterexampleLines) {
  // The prefix is "State " with its space, which rules out "Statement" and "States found". An
  // assignment needs " = " with both spaces as well as "status" or "Order_", so "x = 1" and
  // "Order_total=3" each fail one half.
  const std::pair<const char*, bool> cases[] = {
      {"  State 2: <Next>", true}, {"/\\ x = 1", true},      {"Order_total = 3", true},
      {"status = \"paid\"", true}, {"x = 1", false},         {"Statement", false},
      {"States found", false},     {"Order_total=3", false},
  };
  for (auto [line, expected] : cases) EXPECT_EQ(is_counterexample_line(line), expected) << line;
}

TEST(TlcRunner, Summaries) {
  std::string trace = "Error: Invariant Safety is violated.\r\n";
  for (int i = 1; i <= 30; ++i) trace += fmt::format("State {}: <Next>\n", i);
  std::string expected = "invariant/property: Error: Invariant Safety is violated.\ncounterexample (first steps):";
  for (int i = 1; i <= 12; ++i) expected += fmt::format("\n  State {}: <Next>", i);
  EXPECT_EQ(summarize_tlc_output(trace), expected);

  std::string chatter;
  for (int i = 1; i <= 50; ++i) chatter += fmt::format("  line {}  \n\n", i);
  expected = "TLC output (tail):";
  for (int i = 31; i <= 50; ++i) expected += fmt::format("\n  line {}", i);
  EXPECT_EQ(summarize_tlc_output(chatter), expected);

  // Blank lines yield no headline, trace or tail, which leaves the fixed message.
  EXPECT_EQ(summarize_tlc_output(" \n\n"), "no counterexample details captured; inspect the generated .tla/.cfg");
}

// The headline prefers an invariant, then a property in either of TLC's
// wordings, then any error.
TEST(TlcRunner, Headlines) {
  // Each headline word is sought through the whole output before the next is tried, so a later
  // "Invariant" line beats an earlier "Property" one. The search respects letter case: "Evaluating
  // action property" matches neither property wording and falls through to "Error:".
  const std::pair<const char*, const char*> cases[] = {
      {"Error: boom\nProperty P\n",
       "invariant/property: Property P\nTLC output (tail):\n  Error: boom\n  Property P"},
      {"Error: boom", "error: Error: boom\nTLC output (tail):\n  Error: boom"},
      {"Error: Property P is violated by the initial state:\nError: Invariant I is violated.",
       "invariant/property: Error: Invariant I is violated.\nTLC output (tail):\n"
       "  Error: Property P is violated by the initial state:\n  Error: Invariant I is violated."},
      // TLC's words for an action property ([][A => P']_vars) broken by a step.
      {"Error: Action property AfterAssert_Edit_0 is violated.\n"
       "Error: The behavior up to this point is:\n"
       "State 1: <Initial predicate>\n"
       "/\\ Order_confirmed = FALSE\n",
       "invariant/property: Error: Action property AfterAssert_Edit_0 is violated.\n"
       "counterexample (first steps):\n  State 1: <Initial predicate>\n  /\\ Order_confirmed = FALSE"},
      // A property TLC could not evaluate was not violated.
      {"Error: Evaluating action property AfterAssert_Edit_0 failed.",
       "error: Error: Evaluating action property AfterAssert_Edit_0 failed.\nTLC output (tail):\n"
       "  Error: Evaluating action property AfterAssert_Edit_0 failed."},
  };
  for (auto [output, expected] : cases) EXPECT_EQ(summarize_tlc_output(output), expected) << output;
}

}  // namespace
}  // namespace trovlet
