#include "verify/read/tlc_verdict.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace trovlet {
namespace {

TEST(TlcVerdict, Classification) {
  EXPECT_EQ(classify_tlc_run({0, "Model checking completed. No error has been found.\n"}), TlcResult::Ok);
  EXPECT_EQ(classify_tlc_run({0, "No errors found"}), TlcResult::Ok);
  // Exit 0 proves nothing without the fingerprint.
  EXPECT_EQ(classify_tlc_run({0, ""}), TlcResult::ToolError);
  EXPECT_EQ(classify_tlc_run({12, "Error: Invariant TypeOK is violated."}), TlcResult::Counterexample);
  // Any letter case, even on different lines.
  EXPECT_EQ(classify_tlc_run({13, "the INVARIANT\nwas VIOLATED"}), TlcResult::Counterexample);
  EXPECT_EQ(classify_tlc_run({13, "Error: Temporal properties were violated."}), TlcResult::Counterexample);
  EXPECT_EQ(classify_tlc_run({150, "Property P is violated"}), TlcResult::Counterexample);
  EXPECT_EQ(classify_tlc_run({13, "Error: Action property AfterAssert_Edit_0 is violated."}),
            TlcResult::Counterexample);
  EXPECT_EQ(classify_tlc_run({150, "***Parse Error***\nInvariant Safety"}), TlcResult::ToolError);
  EXPECT_EQ(classify_tlc_run({137, "Model checking completed."}), TlcResult::ToolError);
  // No state to start in: TLC went through none, and its fingerprint is of
  // no run.
  const std::string no_start =
      "Computing initial states...\nFinished computing initial states: 0 distinct states generated at 2026-01-01.\n"
      "Model checking completed. No error has been found.\n";
  EXPECT_EQ(classify_tlc_run({0, no_start}), TlcResult::NoStart);
  // A module of no variable has one state, the empty one, which TLC counts
  // as none.
  EXPECT_EQ(classify_tlc_run({0, no_start}, false), TlcResult::Ok);
  EXPECT_TRUE(tla_module_has_variables("---- MODULE M ----\nVARIABLES a, b\n"));
  EXPECT_TRUE(tla_module_has_variables("---- MODULE M ----\nVARIABLE a\n"));
  EXPECT_FALSE(tla_module_has_variables("---- MODULE M ----\nvars == <<>>\n\\* VARIABLES none\n"));
  for (const char* found : {"1 distinct state", "10 distinct states"})
    EXPECT_EQ(classify_tlc_run({0, fmt::format("Finished computing initial states: {} generated at 2026-01-01.\n"
                                               "Model checking completed. No error has been found.\n",
                                               found)}),
              TlcResult::Ok)
        << found;
  EXPECT_EQ(classify_tlc_run({0, "Finished computing initial states: 0 distinct states generated.\n"}),
            TlcResult::ToolError);
}

// The definition TLC names, which verify maps back to the rule.
TEST(TlcVerdict, ViolatedName) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"Error: Invariant Forbidden_Ticket_0 is violated.\n", "Forbidden_Ticket_0"},
      {"Error: Invariant AfterAssert_Edit_0_idle is violated by the initial state:\n", "AfterAssert_Edit_0_idle"},
      {"Error: Action property LoanReturned_kept is violated.\n", "LoanReturned_kept"},
      {"Error: Temporal properties were violated.\n", std::nullopt},
      // TLC's own lines only: a file or module whose name holds such a word
      // names nothing.
      {"Parsing file /tmp/x/Hospital_CrossInvariant_1.tla\nSemantic processing of module Hospital_Property_0\n"
       "Error: Invariant CrossInvariant_1 is violated.\n",
       "CrossInvariant_1"},
      {"Parsing file /tmp/x/Invariant Safe is violated.tla\n", std::nullopt},
      {"Error: Invariant  is violated.\nInvariants checked: 3\n", std::nullopt},
      // A name in the coverage statistics is no verdict.
      {"The coverage statistics at 2026-12-15 10:00:23\n<Invariant X is violated line 1, col 1 to line 1, col 2 of "
       "module M>: 1:1\nEnd of statistics.\n",
       std::nullopt},
  };
  for (const auto& [output, expected] : cases) EXPECT_EQ(tlc_violated_name(output), expected) << output;
}

}  // namespace
}  // namespace trovlet
