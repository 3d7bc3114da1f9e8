#include "cli/tlc_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tlc_trace.h"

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

const std::string kModule =
    "---- MODULE Shop ----\nEXTENDS Integers\n\nVARIABLES Order_status, Order_note, Courier_made, ReplayInit\n\n"
    "vars == <<Order_status, Order_note, Courier_made, ReplayInit>>\n\n"
    "Init ==\n  /\\ Order_status = \"placed\"\n  /\\ Order_note = 0\n  /\\ Courier_made = FALSE\n  /\\ ReplayInit = 0\n\n"
    "Hire ==\n  /\\ Courier_made' = TRUE\n  /\\ UNCHANGED <<Order_status, Order_note, ReplayInit>>\n\n"
    "Ship ==\n  /\\ Courier_made\n  /\\ Order_status' = \"shipped\"\n  /\\ UNCHANGED <<Order_note, Courier_made, "
    "ReplayInit>>\n\n"
    "Next ==\n  \\/ Hire\n  \\/ Ship\n\nRun_Ship == Ship\n\nFairness ==\n  /\\ WF_vars(Run_Ship)\n\n"
    "Spec == Init /\\ [][Next]_vars /\\ Fairness\n\n"
    "Placed == Order_status = \"placed\"\nShips == Placed ~> (Order_status = \"shipped\")\n====\n";

TlcTrace lasso_of(const std::vector<std::string>& statuses, std::optional<size_t> loop_to) {
  TlcTrace trace;
  for (const std::string& status : statuses)
    trace.states.push_back({"", {{"Order_status", status}, {"Order_note", "7"}, {"Courier_made", "FALSE"}}});
  trace.loop_to = loop_to;
  return trace;
}

// The replay keeps the module, renamed, and holds only what the checks read
// to the trace; each action keeps its name, the model's own renamed; the
// names it adds are none of the module's; it asks the module's fairness.
TEST(ReplayTexts, FollowsWhatTheChecksReadUnderTheModelsFairness) {
  const std::string config = "SPECIFICATION Spec\nINVARIANT TypeOK\nCHECK_DEADLOCK FALSE\nPROPERTY Ships\n";
  const std::optional<TlcReplay> replay =
      replay_texts("Shop_replay", kModule, config, lasso_of({"\"placed\"", "\"placed\""}, 1));
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->config, "SPECIFICATION ReplaySpec\nINVARIANT TypeOK\nCHECK_DEADLOCK FALSE\nPROPERTY Ships\n");
  const std::string& text = replay->module;
  EXPECT_TRUE(text.starts_with("---- MODULE Shop_replay ----\nEXTENDS Integers\n")) << text;
  EXPECT_TRUE(text.ends_with("\n====\n")) << text;
  for (const char* part : {
           "Hire_model ==\n", "Ship_model ==\n", "Next ==\n  \\/ Hire_model\n  \\/ Ship_model\n",
           "Run_Ship == Ship_model\n", "VARIABLE replay_pos\n", "ReplayTo == <<2, 2>>\n",
           "Replay_Order_status == <<\n  \"placed\",\n  \"placed\"\n>>\n",
           "ReplayInit_2 ==\n  /\\ replay_pos = 1\n  /\\ Order_status = Replay_Order_status[1]\n  /\\ Init\n",
           "ReplayFollows ==\n  \\/ /\\ replay_pos' = replay_pos\n     /\\ UNCHANGED <<Order_status>>\n"
           "  \\/ /\\ replay_pos' = ReplayTo[replay_pos]\n     /\\ Order_status' = Replay_Order_status[replay_pos']\n",
           "Hire == Hire_model /\\ ReplayFollows\n", "Ship == Ship_model /\\ ReplayFollows\n",
           "ReplayNext ==\n  \\/ Hire\n  \\/ Ship\n",
           "ReplaySpec == ReplayInit_2 /\\ [][ReplayNext]_<<vars, replay_pos>> /\\ Fairness\n",
       })
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // The note is read by no check: the model may set it as it likes.
  EXPECT_EQ(text.find("Replay_Order_note"), std::string::npos) << text;
  EXPECT_EQ(text.find("Replay_Courier_made"), std::string::npos) << text;
}

// A trace that ends where a rule breaks stays in its last state; values
// that need TLC's own operators get definitions of them; a module of no
// shape the replay knows, or a trace that shows nothing the checks read,
// has no replay.
TEST(ReplayTexts, OfEveryShape) {
  const std::string invariant = "SPECIFICATION Spec\nINVARIANT Placed\n";
  const std::optional<TlcReplay> stays =
      replay_texts("R", kModule, invariant, lasso_of({"\"placed\"", "\"shipped\"", "\"shipped\""}, std::nullopt));
  ASSERT_TRUE(stays);
  EXPECT_NE(stays->module.find("ReplayTo == <<2, 3, 3>>\n"), std::string::npos) << stays->module;

  const std::optional<TlcReplay> functions =
      replay_texts("R", kModule, invariant, lasso_of({"(1 :> \"placed\" @@ 2 :> \"placed\")"}, std::nullopt));
  ASSERT_TRUE(functions);
  EXPECT_NE(functions->module.find("replay_d :> replay_e == [replay_x \\in {replay_d} |-> replay_e]\n"),
            std::string::npos)
      << functions->module;
  EXPECT_NE(functions->module.find("replay_f @@ replay_g == "), std::string::npos) << functions->module;
  EXPECT_EQ(replay_texts("R", kModule, invariant, lasso_of({"\"placed\""}, std::nullopt))->module.find(":>"),
            std::string::npos);

  std::string joined_next = kModule;
  joined_next.replace(joined_next.find("Next ==\n  \\/ Hire\n  \\/ Ship"), 28, "Next == Hire \\/ Ship");
  EXPECT_FALSE(replay_texts("R", joined_next, invariant, lasso_of({"\"placed\""}, std::nullopt)));
  EXPECT_FALSE(replay_texts("R", kModule, "SPECIFICATION Spec\nINVARIANT Unknown\n",
                            lasso_of({"\"placed\""}, std::nullopt)));
  TlcTrace other;
  other.states.push_back({"", {{"Courier_made", "FALSE"}}});
  EXPECT_FALSE(replay_texts("R", kModule, invariant, other));
  EXPECT_FALSE(replay_texts("R", "---- MODULE M ----\n====\n", invariant, lasso_of({"\"placed\""}, std::nullopt)));
}

}  // namespace
}  // namespace trovlet
