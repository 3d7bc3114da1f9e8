#include "verify/read/tlc_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trovlet {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// TLC's trace read back: each state's assignments, one per conjunct or a
// lone one, a value over several lines joined, strings that hold TLC's own
// words left whole, and where a lasso goes on for ever. A trace whose
// states cannot be read whole is none.
TEST(TlcTrace, ReadsEachStateAndTheLoop) {
  const std::string head = "Error: Temporal properties were violated.\nError: The behavior up to this point is:\n";
  struct Case {
    const char* name;
    std::string output;
    std::vector<Values> states;
    std::vector<std::string> actions;
    std::optional<size_t> loop_to;
    std::string loop_action = {};
  } cases[] = {
      {"conjuncts, and a lasso that goes back",
       head + "State 1: <Initial predicate>\n/\\ a = 1\n/\\ b = \"x /\\ y\"\n\nState 2: <Step line 3, col 1 to line 4, "
              "col 2 of module M>\n/\\ a = 2\n/\\ b = \"z\"\n\nBack to state 1: <Undo line 5, col 1 to line 5, col 9 "
              "of module M>\n\nFinished checking temporal properties\n",
       {{{"a", "1"}, {"b", "\"x /\\ y\""}}, {{"a", "2"}, {"b", "\"z\""}}},
       {"", "Step"},
       0,
       "Undo"},
      {"one variable, a value over several lines, and a run that stays",
       head + "State 1: <Initial predicate>\nf = ( 1 :> \"a\" @@\n  2 :> \"b\" )\n\nState 2: Stuttering\n",
       {{{"f", "( 1 :> \"a\" @@ 2 :> \"b\" )"}}},
       {""},
       0},
      {"an invariant's trace, without a loop",
       "Error: Invariant Inv is violated.\nError: The behavior up to this point is:\nState 1: <Initial predicate>\n/\\ "
       "r = <<1, 2>>\n\nState 2: <Go line 1, col 1 to line 1, col 2 of module M>\n/\\ r = <<2, 2>>\n\n"
       "3 states generated, 2 distinct states found\n",
       {{{"r", "<<1, 2>>"}}, {{"r", "<<2, 2>>"}}},
       {"", "Go"},
       std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<TlcTrace> trace = tlc_trace(c.output);
    ASSERT_TRUE(trace) << c.name;
    ASSERT_EQ(trace->states.size(), c.states.size()) << c.name;
    for (size_t i = 0; i < c.states.size(); ++i) {
      EXPECT_EQ(trace->states[i].values, c.states[i]) << c.name << ", state " << i + 1;
      EXPECT_EQ(trace->states[i].action, c.actions[i]) << c.name << ", state " << i + 1;
    }
    EXPECT_EQ(trace->loop_to, c.loop_to) << c.name;
    EXPECT_EQ(trace->loop_action, c.loop_action) << c.name;
  }
  for (const char* unread : {
           "Model checking completed. No error has been found.\n",
           "State 1: <Initial predicate>\n/\\ a = 1\n\nState 3: <Skip>\n/\\ a = 2\n",
           "State 1: <Initial predicate>\n/\\ a = 1\n/\\ what\n",
           "State 1: <Initial predicate>\n/\\ a = 1\n\nBack to state 4: <Go>\n",
       })
    EXPECT_FALSE(tlc_trace(unread)) << unread;
}

// The steps of a trace, which tell whether a looser module's counterexample
// took an action that lost a conjunct.
TEST(TlcTrace, TraceActions) {
  const std::pair<std::string_view, std::vector<std::string>> cases[] = {
      {"Error: Invariant Forbidden_Lamp_0 is violated.\nError: The behavior up to this point is:\n"
       "State 1: <Initial predicate>\n/\\ Lamp_status = \"dark\"\n\n"
       "State 2: <Lamp_Lit_dark_to_lit line 29, col 3 to line 32, col 43 of module M>\n/\\ Lamp_status = \"lit\"\n\n"
       "State 3: <TickNow line 40, col 3 to line 44, col 20 of module M>\n/\\ Lamp_status = \"lit\"\n",
       {"Lamp_Lit_dark_to_lit", "TickNow"}},
      // A lasso's end is no step; going back to an earlier state is one.
      {"State 1: <Initial predicate>\nState 2: <Open line 1, col 1 to line 2, col 2 of module M>\n"
       "State 3: Stuttering\n",
       {"Open"}},
      {"State 1: <Initial predicate>\nState 2: <Open line 1, col 1 to line 2, col 2 of module M>\n"
       "Back to state 1: <Shut line 3, col 1 to line 4, col 2 of module M>\n",
       {"Open", "Shut"}},
      {"Error: Invariant Forbidden_Lamp_0 is violated by the initial state:\n/\\ Lamp_status = \"lit\"\n", {}},
      // The coverage statistics name actions too, and are no trace.
      {"The coverage statistics at 2026-12-15 10:00:23\n<Open line 1, col 1 to line 1, col 2 of module M>: 1:1\n"
       "End of statistics.\n",
       {}},
  };
  for (const auto& [output, expected] : cases) EXPECT_EQ(tlc_trace_actions(output), expected) << output;
}

}  // namespace
}  // namespace trovlet
