#include "verify/read/tlc_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verify/read/tlc_trace.h"

namespace trovlet {
namespace {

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

// A looser module's trace: it shows the order and the courier, and a
// variable of its own the model does not declare.
TlcTrace lasso_of(const std::vector<std::string>& statuses, std::optional<size_t> loop_to) {
  TlcTrace trace;
  for (const std::string& status : statuses)
    trace.states.push_back(
        {"", {{"Order_status", status}, {"Order_note", "7"}, {"Courier_made", "FALSE"}, {"Loose_only", "1"}}});
  trace.loop_to = loop_to;
  return trace;
}

// The replay keeps the module, renamed, and holds to the trace what the
// checks read, or every variable of the module the trace shows; each action
// keeps its name, the model's own renamed; the names it adds are none of
// the module's, and it says which; it asks the module's fairness.
TEST(ReplayTexts, FollowsTheTraceUnderTheModelsFairness) {
  const std::string config = "SPECIFICATION Spec\nINVARIANT TypeOK\nCHECK_DEADLOCK FALSE\nPROPERTY Ships\n";
  struct Case {
    ReplayHold hold;
    std::vector<std::string> held;
    std::vector<const char*> parts;
  } cases[] = {
      {ReplayHold::Read,
       {"Order_status"},
       {"\\* The trace of a looser module, replayed: each step a step of the model into what the checks read of\n",
        "ReplayInit_2 ==\n  /\\ replay_pos = 1\n  /\\ Order_status = Replay_Order_status[1]\n  /\\ Init\n",
        "ReplayFollows ==\n  \\/ /\\ replay_pos' = replay_pos\n     /\\ UNCHANGED <<Order_status>>\n"
        "  \\/ /\\ replay_pos' = ReplayTo[replay_pos]\n     /\\ Order_status' = Replay_Order_status[replay_pos']\n"}},
      {ReplayHold::Shown,
       {"Order_status", "Order_note", "Courier_made"},
       {"\\* The trace of a looser module, replayed: each step a step of the model into what the trace shows of\n",
        "Replay_Order_note == <<\n  7,\n  7\n>>\n", "Replay_Courier_made == <<\n  FALSE,\n  FALSE\n>>\n",
        "ReplayInit_2 ==\n  /\\ replay_pos = 1\n  /\\ Order_status = Replay_Order_status[1]\n"
        "  /\\ Order_note = Replay_Order_note[1]\n  /\\ Courier_made = Replay_Courier_made[1]\n  /\\ Init\n",
        "ReplayFollows ==\n  \\/ /\\ replay_pos' = replay_pos\n"
        "     /\\ UNCHANGED <<Order_status, Order_note, Courier_made>>\n"
        "  \\/ /\\ replay_pos' = ReplayTo[replay_pos]\n     /\\ Order_status' = Replay_Order_status[replay_pos']\n"
        "     /\\ Order_note' = Replay_Order_note[replay_pos']\n"
        "     /\\ Courier_made' = Replay_Courier_made[replay_pos']\n"}},
  };
  for (const Case& c : cases) {
    const std::optional<TlcReplay> replay =
        replay_texts("Shop_replay", kModule, config, lasso_of({"\"placed\"", "\"placed\""}, 1), c.hold);
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->name, "Shop_replay");
    EXPECT_EQ(replay->held, c.held);
    EXPECT_EQ(replay->own_variables, std::vector<std::string>{"replay_pos"});
    EXPECT_EQ(replay->config, "SPECIFICATION ReplaySpec\nINVARIANT TypeOK\nCHECK_DEADLOCK FALSE\nPROPERTY Ships\n");
    const std::string& text = replay->module;
    EXPECT_TRUE(text.starts_with("---- MODULE Shop_replay ----\nEXTENDS Integers\n")) << text;
    EXPECT_TRUE(text.ends_with("\n====\n")) << text;
    std::vector<const char*> parts = {
        "Hire_model ==\n", "Ship_model ==\n", "Next ==\n  \\/ Hire_model\n  \\/ Ship_model\n",
        "Run_Ship == Ship_model\n", "VARIABLE replay_pos\n", "ReplayTo == <<2, 2>>\n",
        "Replay_Order_status == <<\n  \"placed\",\n  \"placed\"\n>>\n",
        "Hire == Hire_model /\\ ReplayFollows\n", "Ship == Ship_model /\\ ReplayFollows\n",
        "ReplayNext ==\n  \\/ Hire\n  \\/ Ship\n",
        "ReplaySpec == ReplayInit_2 /\\ [][ReplayNext]_<<vars, replay_pos>> /\\ Fairness\n",
    };
    parts.insert(parts.end(), c.parts.begin(), c.parts.end());
    for (const char* part : parts) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // What the module does not declare is no variable of the replay; what
    // it does not hold, the model may set as it likes.
    EXPECT_EQ(text.find("Loose_only"), std::string::npos) << text;
    for (const char* variable : {"Order_note", "Courier_made"}) {
      if (c.hold == ReplayHold::Read) {
        EXPECT_EQ(text.find(std::string("Replay_") + variable), std::string::npos) << text;
      }
    }
  }
}

// A trace that ends where a rule breaks stays in its last state; values
// that need TLC's own operators get definitions of them; a module of no
// shape the replay knows, a check it does not define, or a trace that shows
// nothing the replay would hold, or not in every state, has no replay.
TEST(ReplayTexts, OfEveryShape) {
  const std::string invariant = "SPECIFICATION Spec\nINVARIANT Placed\n";
  const std::optional<TlcReplay> stays =
      replay_texts("R", kModule, invariant, lasso_of({"\"placed\"", "\"shipped\"", "\"shipped\""}, std::nullopt),
                   ReplayHold::Read);
  ASSERT_TRUE(stays);
  EXPECT_NE(stays->module.find("ReplayTo == <<2, 3, 3>>\n"), std::string::npos) << stays->module;

  const std::optional<TlcReplay> functions =
      replay_texts("R", kModule, invariant, lasso_of({"(1 :> \"placed\" @@ 2 :> \"placed\")"}, std::nullopt),
                   ReplayHold::Read);
  ASSERT_TRUE(functions);
  EXPECT_NE(functions->module.find("replay_d :> replay_e == [replay_x \\in {replay_d} |-> replay_e]\n"),
            std::string::npos)
      << functions->module;
  EXPECT_NE(functions->module.find("replay_f @@ replay_g == "), std::string::npos) << functions->module;
  EXPECT_EQ(replay_texts("R", kModule, invariant, lasso_of({"\"placed\""}, std::nullopt), ReplayHold::Read)
                ->module.find(":>"),
            std::string::npos);

  std::string joined_next = kModule;
  joined_next.replace(joined_next.find("Next ==\n  \\/ Hire\n  \\/ Ship"), 28, "Next == Hire \\/ Ship");
  TlcTrace other;
  other.states.push_back({"", {{"Loose_only", "1"}}});
  TlcTrace gap = lasso_of({"\"placed\"", "\"placed\""}, std::nullopt);
  gap.states[1].values.erase(gap.states[1].values.begin() + 2);
  for (ReplayHold hold : {ReplayHold::Read, ReplayHold::Shown}) {
    EXPECT_FALSE(replay_texts("R", joined_next, invariant, lasso_of({"\"placed\""}, std::nullopt), hold));
    EXPECT_FALSE(replay_texts("R", kModule, "SPECIFICATION Spec\nINVARIANT Unknown\n",
                              lasso_of({"\"placed\""}, std::nullopt), hold));
    EXPECT_FALSE(replay_texts("R", kModule, invariant, other, hold));
    EXPECT_FALSE(
        replay_texts("R", "---- MODULE M ----\n====\n", invariant, lasso_of({"\"placed\""}, std::nullopt), hold));
  }
  // A variable shown in one state and not the next: held, it has no value
  // there; where only what the checks read is held, it is not held.
  EXPECT_FALSE(replay_texts("R", kModule, invariant, gap, ReplayHold::Shown));
  EXPECT_TRUE(replay_texts("R", kModule, invariant, gap, ReplayHold::Read));
}

}  // namespace
}  // namespace trovlet
