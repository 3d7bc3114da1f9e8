/*
 * Compares, as whole strings, the text summarize_tlc_output makes of TLC's output with the text a
 * reader should get, and checks which lines is_counterexample_line accepts. Some input is built by
 * small lambdas, whose counts of variables and states put a cut exactly where a case wants it;
 * other input is written out as TLC prints it. Many expectations rest on two limits, 12 lines for
 * the first steps and 100 for the last state or the loop, so changing either moves the counts in
 * several tests at once. Later tests add hidden variables or row columns, which take lines out of
 * the trace. Each test builds its own strings and shares nothing with the others.
 */
#include "verify/report/trace_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace trovlet {
namespace {

// The rejected lines are near misses. "Statement" and "States found" begin with "State" but have
// no blank after it, "Order_total=3" has no blanks around the equals sign, and "x = 1" assigns to
// a name that is neither a status nor an Order_ variable. The same "x = 1" is accepted behind
// "/\", because a conjunct counts whatever its variable is called. Blanks before "State 2:" do not
// matter.
TEST(TraceSummary, CounterexampleLines) {
  const std::pair<const char*, bool> cases[] = {
      {"  State 2: <Next>", true}, {"/\\ x = 1", true},      {"Order_total = 3", true},
      {"status = \"paid\"", true}, {"x = 1", false},         {"Statement", false},
      {"States found", false},     {"Order_total=3", false},
  };
  for (auto [line, expected] : cases) EXPECT_EQ(is_counterexample_line(line), expected) << line;
}

TEST(TraceSummary, Summaries) {
  // The carriage return is part of the test: the expected headline ends right after "violated.",
  // so a line ending of "\r\n" must not leave its "\r" in the summary.
  std::string trace = "Error: Invariant Safety is violated.\r\n";
  // Each state is a header line alone, so lines and states count the same: the 12 first lines are
  // States 1 to 12, State 30 is the last, and 30 - 12 - 1 = 17 are left out.
  for (int i = 1; i <= 30; ++i) trace += fmt::format("State {}: <Next>\n", i);
  std::string expected = "invariant/property: Error: Invariant Safety is violated.\ncounterexample (first steps):";
  for (int i = 1; i <= 12; ++i) expected += fmt::format("\n  State {}: <Next>", i);
  // States 13 to 29 are in neither part: a line says so, and where the
  // whole trace is when the output was kept.
  const std::string last = "\ncounterexample (last state):\n  State 30: <Next>";
  // With no file named, the line that counts the missing states ends there. The call after it
  // differs in the file name alone, and gains the words on where the whole trace is.
  EXPECT_EQ(summarize_tlc_output(trace), expected + "\n  \u2026 17 states left out" + last);
  EXPECT_EQ(summarize_tlc_output(trace, "gen/TrovSpec.tlc.out"),
            expected + "\n  \u2026 17 states left out; the whole trace is in gen/TrovSpec.tlc.out" + last);

  // No line here belongs to a trace and none reports an error, so the summary has no headline and
  // falls back to the tail. The blank line after each entry is not counted among the 20 lines, and
  // the blanks around the text are trimmed: 50 entries leave 31 to 50. Were blank lines counted,
  // about half as many entries would show.
  std::string chatter;
  for (int i = 1; i <= 50; ++i) chatter += fmt::format("  line {}  \n\n", i);
  expected = "TLC output (tail):";
  for (int i = 31; i <= 50; ++i) expected += fmt::format("\n  line {}", i);
  EXPECT_EQ(summarize_tlc_output(chatter), expected);

  // Output of nothing but blanks and line breaks leaves no tail to show, so a fixed sentence takes
  // its place and the summary is not empty.
  EXPECT_EQ(summarize_tlc_output(" \n\n"), "no counterexample details captured; inspect the generated .tla/.cfg");
}

// The trace's last state follows the first steps, whole, unless the first
// steps show it whole already: the state that breaks the rule. A lasso
// shows, after its loop line, each state of its loop once: the first whole,
// each later one by the values its step changed, then the line that closes
// it and what the step back changes. The first steps that end inside a
// state a later part shows show it whole instead. A line between them
// counts what no part shows: the rest of the state the first steps end in,
// and the states after it. Each line is shown once.
TEST(TraceSummary, LastState) {
  // A state of `count` variables, as TLC prints it, and the blank line after.
  const auto state = [](int number, std::string_view action, int count, int value) {
    // Only the last variable takes `value`; the others are 0 in each state built here. Two states
    // of the same `count` therefore differ in one line at most, which makes it plain what a step
    // changed: state(2, "Open", 6, 1) followed by state(3, "Reject", 6, 2) changes Doc_flag6
    // alone.
    std::string text = fmt::format("State {}: <{}>\n", number, action);
    for (int i = 1; i <= count; ++i) text += fmt::format("/\\ Doc_flag{} = {}\n", i, i == count ? value : 0);
    return text + "\n";
  };
  // Both lines begin with "Error:", but the headline must be the first, which says what was
  // violated. The second merely introduces the trace, and no expected text holds it.
  const std::string head = "Error: Invariant Safety is violated.\nError: The behavior up to this point is:\n";
  // Follows the trace in several cases to show where the last state ends: the statistics must not
  // be taken for another line of that state.
  const std::string tail = "5 states generated, 4 distinct states found, 0 states left on queue.\n";
  // These are the 12 first lines for a wide first state, its header and 11 variables. Two cases
  // share them: with 14 variables the cut falls inside State 1 and leaves 3 lines over, while with
  // exactly 11 it falls at the state's end, so nothing is counted as left out.
  const std::string first_steps_of_wide =
      "invariant/property: Error: Invariant Safety is violated.\ncounterexample (first steps):\n"
      "  State 1: <Initial predicate>\n  /\\ Doc_flag1 = 0\n  /\\ Doc_flag2 = 0\n  /\\ Doc_flag3 = 0\n"
      "  /\\ Doc_flag4 = 0\n  /\\ Doc_flag5 = 0\n  /\\ Doc_flag6 = 0\n  /\\ Doc_flag7 = 0\n  /\\ Doc_flag8 = 0\n"
      "  /\\ Doc_flag9 = 0\n  /\\ Doc_flag10 = 0\n  /\\ Doc_flag11 = 0\n";
  // Ends in a line break because another part of the summary follows it in these cases. Where the
  // text is compared at the end of a line, as in `cut` below, that break has to come off.
  const std::string whole = "; the whole trace is in spec/M.tlc.out\n";
  std::string last_of_wide = "counterexample (last state):\n  State 3: <Close line 9, col 3 to line 9, col 20 of module M>";
  for (int i = 1; i <= 14; ++i) last_of_wide += fmt::format("\n  /\\ Doc_flag{} = {}", i, i == 14 ? 1 : 0);
  // The header "State 1: <Initial predicate>" and its line break are 29 characters, so
  // long_state.substr(29) in the case below is the 150 variables without their header, ready to
  // stand under "State 2: <Close>". In the first steps 11 of the 150 show, which leaves the 139
  // the case expects.
  std::string long_state = "State 1: <Initial predicate>\n";
  for (int i = 1; i <= 150; ++i) long_state += fmt::format("/\\ Doc_flag{} = 0\n", i);
  // A last state is shown up to 100 lines: the header and 99 variables. The remaining 150 - 99 =
  // 51 are counted in a line inside the state, separate from the line that counts what lies
  // between the parts.
  std::string long_last = "counterexample (last state):\n  State 2: <Close>";
  for (int i = 1; i <= 99; ++i) long_last += fmt::format("\n  /\\ Doc_flag{} = 0", i);
  long_last += "\n  ... 51 more lines of this state";
  // The 400th byte is the second of "é".
  const std::string wide_value =
      "State 2: <Edit>\n/\\ Doc_note = \"" + std::string(384, 'a') + "\u00e9" + std::string(100, 'a') + "\"\n";
  // The cases run from a plain trace to lassos and then to overlong states and lines. Two lassos
  // have a first state of 12 variables, 13 lines with its header, so the first steps end one line
  // short of it and the loop's states can appear in the loop part alone. In the lasso of 6
  // variables the 12th line would fall inside State 2; that state is finished instead, giving 14
  // lines, and the loop part does not repeat it.
  struct Case {
    const char* name;
    std::string output;
    // In the last case the kept text is the 15 bytes up to and including the opening quote, plus
    // 384 letters, 399 bytes in all. The two-byte character after them would cross the limit, so
    // it is dropped whole; half of it would leave the summary with broken UTF-8.
    std::string expected;
  } cases[] = {
      {"many variables: the first steps end inside the first state",
       head + state(1, "Initial predicate", 14, 0) + state(2, "Open", 14, 0) +
           state(3, "Close line 9, col 3 to line 9, col 20 of module M", 14, 1) + tail,
       first_steps_of_wide + "  \u2026 3 more lines of State 1 and 1 state left out" + whole + last_of_wide},
      {"a short trace is shown whole by the first steps",
       head + state(1, "Initial predicate", 2, 0) + state(2, "Close", 2, 1) + tail,
       "invariant/property: Error: Invariant Safety is violated.\ncounterexample (first steps):\n"
       "  State 1: <Initial predicate>\n  /\\ Doc_flag1 = 0\n  /\\ Doc_flag2 = 0\n"
       "  State 2: <Close>\n  /\\ Doc_flag1 = 0\n  /\\ Doc_flag2 = 1"},
      {"a lasso whose first steps end inside the state it goes back to: that state whole, once, then each step of "
       "the loop by what it changes",
       "Error: Temporal properties were violated.\n\n" + state(1, "Initial predicate", 6, 0) + state(2, "Open", 6, 1) +
           state(3, "Reject", 6, 2) + "Back to state 2: <Open>\n\n" + tail,
       "error: Error: Temporal properties were violated.\ncounterexample (first steps):\n"
       "  State 1: <Initial predicate>\n  /\\ Doc_flag1 = 0\n  /\\ Doc_flag2 = 0\n  /\\ Doc_flag3 = 0\n"
       "  /\\ Doc_flag4 = 0\n  /\\ Doc_flag5 = 0\n  /\\ Doc_flag6 = 0\n  State 2: <Open>\n  /\\ Doc_flag1 = 0\n"
       "  /\\ Doc_flag2 = 0\n  /\\ Doc_flag3 = 0\n  /\\ Doc_flag4 = 0\n  /\\ Doc_flag5 = 0\n  /\\ Doc_flag6 = 1\n"
       "counterexample (loop): from State 3, step Open goes back to State 2, and the run repeats from there for "
       "ever\n  State 3: <Reject>\n  /\\ Doc_flag6 = 2\n  Back to state 2: <Open>\n  /\\ Doc_flag6 = 1"},
      {"a loop of several steps, none of them in the first steps: the state it goes back to whole, each later "
       "step by name with what it changed",
       "Error: Temporal properties were violated.\n\n" + state(1, "Initial predicate", 12, 0) +
           state(2, "Open", 2, 1) + "State 3: <Pause>\n/\\ Doc_flag1 = 0\n/\\ Doc_flag2 = 2\n\n" +
           "State 4: <Resume>\n/\\ Doc_flag1 = 3\n/\\ Doc_flag2 = 2\n\n" + "Back to state 2: <Reset>\n\n" + tail,
       "error: Error: Temporal properties were violated.\ncounterexample (first steps):\n"
       "  State 1: <Initial predicate>\n  /\\ Doc_flag1 = 0\n  /\\ Doc_flag2 = 0\n  /\\ Doc_flag3 = 0\n"
       "  /\\ Doc_flag4 = 0\n  /\\ Doc_flag5 = 0\n  /\\ Doc_flag6 = 0\n  /\\ Doc_flag7 = 0\n  /\\ Doc_flag8 = 0\n"
       "  /\\ Doc_flag9 = 0\n  /\\ Doc_flag10 = 0\n  /\\ Doc_flag11 = 0\n"
       "  \u2026 1 more line of State 1 left out" + whole +
           "counterexample (loop): from State 4, step Reset goes back to State 2, and the run repeats from there for "
           "ever\n  State 2: <Open>\n  /\\ Doc_flag1 = 0\n  /\\ Doc_flag2 = 1\n  State 3: <Pause>\n"
           "  /\\ Doc_flag2 = 2\n  State 4: <Resume>\n  /\\ Doc_flag1 = 3\n  Back to state 2: <Reset>\n"
           "  /\\ Doc_flag1 = 0\n  /\\ Doc_flag2 = 1"},
      {"stuttering, and a single variable without a conjunction, a value over several lines",
       "Error: Temporal properties were violated.\n" + state(1, "Initial predicate", 12, 0) +
           "State 2: <Open>\nDoc_status = ( d1 :> \"open\" @@\n  d2 :> \"draft\" )\n\nState 3: Stuttering\n",
       "error: Error: Temporal properties were violated.\ncounterexample (first steps):\n"
       "  State 1: <Initial predicate>\n  /\\ Doc_flag1 = 0\n  /\\ Doc_flag2 = 0\n  /\\ Doc_flag3 = 0\n"
       "  /\\ Doc_flag4 = 0\n  /\\ Doc_flag5 = 0\n  /\\ Doc_flag6 = 0\n  /\\ Doc_flag7 = 0\n  /\\ Doc_flag8 = 0\n"
       "  /\\ Doc_flag9 = 0\n  /\\ Doc_flag10 = 0\n  /\\ Doc_flag11 = 0\n"
       "  \u2026 1 more line of State 1 left out" + whole +
           "counterexample (loop): the run stays in State 2 for ever\n  State 2: <Open>\n"
           "  Doc_status = ( d1 :> \"open\" @@\n    d2 :> \"draft\" )\n  State 3: Stuttering"},
      {"a short lasso that stays: its end line once, below the loop line",
       "Error: Temporal properties were violated.\n" + state(1, "Initial predicate", 1, 0) + state(2, "Open", 1, 1) +
           "State 3: Stuttering\n",
       "error: Error: Temporal properties were violated.\ncounterexample (first steps):\n"
       "  State 1: <Initial predicate>\n  /\\ Doc_flag1 = 0\n  State 2: <Open>\n  /\\ Doc_flag1 = 1\n"
       "counterexample (loop): the run stays in State 2 for ever\n  State 3: Stuttering"},
      {"a state of more lines than are shown", head + long_state + "\nState 2: <Close>\n" + long_state.substr(29),
       "invariant/property: Error: Invariant Safety is violated.\ncounterexample (first steps):\n"
       "  State 1: <Initial predicate>\n  /\\ Doc_flag1 = 0\n  /\\ Doc_flag2 = 0\n  /\\ Doc_flag3 = 0\n"
       "  /\\ Doc_flag4 = 0\n  /\\ Doc_flag5 = 0\n  /\\ Doc_flag6 = 0\n  /\\ Doc_flag7 = 0\n  /\\ Doc_flag8 = 0\n"
       "  /\\ Doc_flag9 = 0\n  /\\ Doc_flag10 = 0\n  /\\ Doc_flag11 = 0\n"
       "  \u2026 139 more lines of State 1 left out" + whole + long_last},
      {"a long line is cut at a character's start",
       head + state(1, "Initial predicate", 11, 0) + wide_value,
       first_steps_of_wide + "counterexample (last state):\n  State 2: <Edit>\n  /\\ Doc_note = \"" +
           std::string(384, 'a') + " ..."},
  };
  // The same file name goes to each case, so the ones that expect no mention of it are checks too:
  // a trace shown whole by its first steps, or a state or line shortened within itself, must not
  // send the reader to the file.
  for (const Case& c : cases) EXPECT_EQ(summarize_tlc_output(c.output, "spec/M.tlc.out"), c.expected) << c.name;

  // The state a lasso goes back to shares the lines with the steps after
  // it, each shown by what it changed; the step back is always shown.
  const auto lasso = [&](int count, int steps) {
    // State 1 has 12 variables so that the first steps end one line short of it, and no part of
    // the loop is shown before the loop part begins. That leaves the whole limit of 100 lines to
    // the loop. `count` must be at least 3, since State 2 has its one 1 in the last variable, and
    // `back` expects Doc_flag1 and Doc_flag2 to be 0 there.
    std::string text = "Error: Temporal properties were violated.\n" + state(1, "Initial predicate", 12, 0) +
                       state(2, "Open", count, 1);
    for (int i = 0; i < steps; ++i) {
      // Both variables take a new value at each step: the first goes 1, 2, 3 and the second 10,
      // 11, 12. So a step is shown with exactly two changes, and takes three lines with its
      // header.
      text += fmt::format("State {}: <Step>\n/\\ Doc_flag1 = {}\n/\\ Doc_flag2 = {}\n", i + 3, i + 1, i + 10);
      // Repeats State 2's values for the remaining variables, so that they never count as changed.
      // Any other value here would add lines to each step and upset the sums the expectations rest
      // on.
      for (int flag = 3; flag <= count; ++flag) text += fmt::format("/\\ Doc_flag{} = {}\n", flag, flag == count ? 1 : 0);
      text += "\n";
    }
    return text + "Back to state 2: <Open>\n\n" + tail;
  };
  // Gives State 2 as the summary indents it, with the same rule as `state`: 0 for each variable
  // but the last of `count`, which is 1.
  const auto shown = [](int to, int count, int more) {
    std::string text = "\n  State 2: <Open>";
    for (int i = 1; i <= to; ++i) text += fmt::format("\n  /\\ Doc_flag{} = {}", i, i == count ? 1 : 0);
    return more ? text + fmt::format("\n  ... {} more lines of this state", more) : text;
  };
  // The states the loop shows after State 2, three lines each. For lasso(4, 40) the step back
  // takes 3 lines and State 2 takes 5, which leaves 92 of the 100; 30 steps fill 90 of them, the
  // next does not fit, and so 10 of the 40 are counted as left out.
  const auto steps = [](int to) {
    std::string text;
    for (int i = 0; i < to; ++i)
      text += fmt::format("\n  State {}: <Step>\n  /\\ Doc_flag1 = {}\n  /\\ Doc_flag2 = {}", i + 3, i + 1, i + 10);
    return text;
  };
  // `last` is the number of the state the step back starts from. The steps begin at State 3, so it
  // is their number plus 2: 3 for one step and 42 for forty.
  const auto loop = [](int last) {
    return fmt::format(
        "\ncounterexample (loop): from State {}, step Open goes back to State 2, and the run repeats from there for "
        "ever",
        last);
  };
  // Begins each expected end below, since State 1 is the same in all three lassos. The last
  // character of `whole` is dropped because `loop` starts with a line break of its own.
  const std::string cut = "  \u2026 1 more line of State 1 left out" + whole.substr(0, whole.size() - 1);
  // The step back undoes both variables that the steps changed, so it takes three lines with its
  // header, whatever the length of the loop. Those lines are set aside before the states get
  // theirs: in lasso(96, 1), 3 and the 97 of State 2 make exactly 100, and the single step finds
  // no room.
  const std::string back = "\n  Back to state 2: <Open>\n  /\\ Doc_flag1 = 0\n  /\\ Doc_flag2 = 0";
  // Drops the headline and the first steps, which are the same for these lassos, and compares from
  // the first line that starts with an ellipsis. The summary must hold such a line: without one,
  // find gives npos and substr throws std::out_of_range, so the test would end in an exception
  // instead of a comparison.
  const auto summary_end = [](const std::string& summary) { return summary.substr(summary.find("  \u2026")); };
  // The step back and its 2 changes, then the state gone back to whole,
  // all its 97 lines, beyond which the step is counted.
  EXPECT_EQ(summary_end(summarize_tlc_output(lasso(96, 1), "spec/M.tlc.out")),
            cut + loop(3) + shown(96, 96, 0) + "\n  \u2026 1 state of the loop left out" + back);
  // With 40 variables the loop fits: 3 lines for the step back, 41 for State 2 and 3 for the one
  // step make 47 of 100. Nothing of the loop is counted, and the step stands between the state and
  // the step back.
  EXPECT_EQ(summary_end(summarize_tlc_output(lasso(40, 1), "spec/M.tlc.out")),
            cut + loop(3) + shown(40, 40, 0) + steps(1) + back);
  // Beyond the lines, the loop's later states are counted.
  EXPECT_EQ(summary_end(summarize_tlc_output(lasso(4, 40), "spec/M.tlc.out")),
            cut + loop(42) + shown(4, 4, 0) + steps(30) + "\n  \u2026 10 states of the loop left out" + back);
}

// Lassos as TLC 2.20 printed them for broken eventually and leads_to
// properties (run without -coverage): the last state and the end of the
// loop, never TLC's closing lines.
TEST(TraceSummary, LassosOfRealTlc) {
  // No blank line follows "State 6: Stuttering" here: TLC's closing lines come directly after it.
  // The end of the trace therefore can't be found by a blank line alone, and the expected text
  // must stop at the stuttering line. The lines before the first error are progress messages, and
  // none of them may reach the headline.
  const std::string stutters = R"(Starting... (2026-12-15 19:54:58)
Implied-temporal checking--satisfiability problem has 1 branches.
Computing initial states...
Finished computing initial states: 1 distinct state generated at 2026-12-15 19:55:03.
Progress(6) at 2026-12-15 19:55:04: 23 states generated, 15 distinct states found, 0 states left on queue.
Checking temporal properties for the complete state space with 15 total distinct states at (2026-12-15 19:55:04)
Error: Temporal properties were violated.

Error: The following behavior constitutes a counter-example:

State 1: <Initial predicate>
/\ Order_status = "pending"
/\ Order_made = FALSE
/\ Customer_made = FALSE
/\ Customer_status = "guest"

State 2: <Customer_create_Register line 29, col 3 to line 32, col 43 of module Stutter>
/\ Order_status = "pending"
/\ Order_made = FALSE
/\ Customer_made = TRUE
/\ Customer_status = "guest"

State 3: <Customer_Activated_guest_to_active line 22, col 3 to line 25, col 58 of module Stutter>
/\ Order_status = "pending"
/\ Order_made = FALSE
/\ Customer_made = TRUE
/\ Customer_status = "active"

State 4: <Order_create_Place line 57, col 3 to line 60, col 49 of module Stutter>
/\ Order_status = "pending"
/\ Order_made = TRUE
/\ Customer_made = TRUE
/\ Customer_status = "active"

State 5: <Order_Cancelled_pending_to_cancelled line 50, col 3 to line 53, col 61 of module Stutter>
/\ Order_status = "cancelled"
/\ Order_made = TRUE
/\ Customer_made = TRUE
/\ Customer_status = "active"

State 6: Stuttering
Finished checking temporal properties in 00s at 2026-12-15 19:55:04
23 states generated, 15 distinct states found, 0 states left on queue.
The depth of the complete state graph search is 6.
Finished in 12s at (2026-12-15 19:55:04)
Trace exploration spec path: ./Stutter_TTrace_1797364492.tla
)";
  // The first steps reach State 3, and the loop is States 4 and 5, so the two parts meet without a
  // gap. Just the 3 remaining lines of State 3 are counted as left out, and no state is. The step
  // into State 5 changes the two statuses, while the made flags stay TRUE and are not repeated.
  const std::string goes_back = R"(Checking temporal properties for the complete state space with 10 total distinct states at (2026-12-15 19:54:35)
Error: Temporal properties were violated.

Error: The following behavior constitutes a counter-example:

State 1: <Initial predicate>
/\ Agent_status = "idle"
/\ Ticket_status = "fresh"
/\ Agent_made = FALSE
/\ Ticket_made = FALSE

State 2: <Agent_create_Hire line 27, col 3 to line 30, col 45 of module Back2>
/\ Agent_status = "idle"
/\ Ticket_status = "fresh"
/\ Agent_made = TRUE
/\ Ticket_made = FALSE

State 3: <Ticket_create_Report line 41, col 3 to line 45, col 43 of module Back2>
/\ Agent_status = "idle"
/\ Ticket_status = "fresh"
/\ Agent_made = TRUE
/\ Ticket_made = TRUE

State 4: <Ticket_Triaged_fresh_to_open line 34, col 3 to line 37, col 56 of module Back2>
/\ Agent_status = "idle"
/\ Ticket_status = "open"
/\ Agent_made = TRUE
/\ Ticket_made = TRUE

State 5: <Start line 49, col 3 to line 55, col 42 of module Back2>
/\ Agent_status = "busy"
/\ Ticket_status = "working"
/\ Agent_made = TRUE
/\ Ticket_made = TRUE

Back to state 4: <Pause line 65, col 3 to line 71, col 42 of module Back2>

Finished checking temporal properties in 00s at 2026-12-15 19:54:36
39 states generated, 10 distinct states found, 0 states left on queue.
The depth of the complete state graph search is 7.
Finished in 11s at (2026-12-15 19:54:36)
Trace exploration spec path: ./Back2_TTrace_1797364464.tla
)";
  // One variable per state, printed without "/\". The whole run is 4 lines, so the first steps
  // already show both states of the loop, and the loop part is left with its headline, the step
  // back and the value that step restores.
  const std::string goes_back_to_the_start = R"(Error: Temporal properties were violated.

Error: The following behavior constitutes a counter-example:

State 1: <Initial predicate>
Ticket_status = "open"

State 2: <Ticket_Started_open_to_working line 16, col 3 to line 17, col 31 of module Back>
Ticket_status = "working"

Back to state 1: <Ticket_Paused_working_to_open line 21, col 3 to line 22, col 28 of module Back>

Finished checking temporal properties in 00s at 2026-12-15 19:53:39
4 states generated, 3 distinct states found, 0 states left on queue.
The depth of the complete state graph search is 3.
Finished in 10s at (2026-12-15 19:53:39)
Trace exploration spec path: ./Back_TTrace_1797364409.tla
)";
  // Stops after the header of State 1, the last line the three expectations have in common; each
  // one goes on with its own variables.
  const std::string first_steps = R"(error: Error: Temporal properties were violated.
counterexample (first steps):
  State 1: <Initial predicate>
)";
  struct Case {
    const char* name;
    std::string output;
    std::string expected;
  } cases[] = {
      {"it stutters: the state it stays in", stutters,
       first_steps + R"(  /\ Order_status = "pending"
  /\ Order_made = FALSE
  /\ Customer_made = FALSE
  /\ Customer_status = "guest"
  State 2: <Customer_create_Register line 29, col 3 to line 32, col 43 of module Stutter>
  /\ Order_status = "pending"
  /\ Order_made = FALSE
  /\ Customer_made = TRUE
  /\ Customer_status = "guest"
  State 3: <Customer_Activated_guest_to_active line 22, col 3 to line 25, col 58 of module Stutter>
  /\ Order_status = "pending"
  … 3 more lines of State 3 and 1 state left out; the whole trace is in Stutter.tlc.out
counterexample (loop): the run stays in State 5 for ever
  State 5: <Order_Cancelled_pending_to_cancelled line 50, col 3 to line 53, col 61 of module Stutter>
  /\ Order_status = "cancelled"
  /\ Order_made = TRUE
  /\ Customer_made = TRUE
  /\ Customer_status = "active"
  State 6: Stuttering)"},
      {"it goes back: the state it goes back to, shown nowhere else, and each step of the loop", goes_back,
       first_steps + R"(  /\ Agent_status = "idle"
  /\ Ticket_status = "fresh"
  /\ Agent_made = FALSE
  /\ Ticket_made = FALSE
  State 2: <Agent_create_Hire line 27, col 3 to line 30, col 45 of module Back2>
  /\ Agent_status = "idle"
  /\ Ticket_status = "fresh"
  /\ Agent_made = TRUE
  /\ Ticket_made = FALSE
  State 3: <Ticket_create_Report line 41, col 3 to line 45, col 43 of module Back2>
  /\ Agent_status = "idle"
  … 3 more lines of State 3 left out; the whole trace is in Back2.tlc.out
counterexample (loop): from State 5, step Pause goes back to State 4, and the run repeats from there for ever
  State 4: <Ticket_Triaged_fresh_to_open line 34, col 3 to line 37, col 56 of module Back2>
  /\ Agent_status = "idle"
  /\ Ticket_status = "open"
  /\ Agent_made = TRUE
  /\ Ticket_made = TRUE
  State 5: <Start line 49, col 3 to line 55, col 42 of module Back2>
  /\ Agent_status = "busy"
  /\ Ticket_status = "working"
  Back to state 4: <Pause line 65, col 3 to line 71, col 42 of module Back2>
  /\ Agent_status = "idle"
  /\ Ticket_status = "open")"},
      {"it goes back to the first state: the first steps show every state", goes_back_to_the_start,
       first_steps + R"(  Ticket_status = "open"
  State 2: <Ticket_Started_open_to_working line 16, col 3 to line 17, col 31 of module Back>
  Ticket_status = "working"
counterexample (loop): from State 2, step Ticket_Paused_working_to_open goes back to State 1, and the run repeats from there for ever
  Back to state 1: <Ticket_Paused_working_to_open line 21, col 3 to line 22, col 28 of module Back>
  Ticket_status = "open")"},
  };
  for (const Case& c : cases) {
    // Tells the outputs apart by the module name inside them. The run that goes back to the first
    // state also gets the second name, but its summary leaves nothing out and so never mentions
    // it.
    const std::string file = c.output.find("Stutter") != std::string::npos ? "Stutter.tlc.out" : "Back2.tlc.out";
    EXPECT_EQ(summarize_tlc_output(c.output, file), c.expected) << c.name;
  }
}

// A replay's trace is shown as a run of the model: without the variable the
// replay adds, and without the steps that change nothing else, the states
// numbered in order; a step back to such a state goes back to the state it
// repeats, and a loop of such steps alone stays where it is.
TEST(TraceSummary, ReplayTraces) {
  // The hidden variable is printed between two others, so taking it out must leave both neighbours
  // in place. Courier_made is the same in every state, which leaves Order_status as the one
  // visible value that can tell two states apart.
  const auto state = [](int number, std::string_view action, int pos, std::string_view status) {
    return fmt::format("State {}: <{}>\n/\\ Order_status = \"{}\"\n/\\ replay_pos = {}\n/\\ Courier_made = FALSE\n\n",
                       number, action, status, pos);
  };
  const std::string head = "Error: Temporal properties were violated.\n\n";
  // State 1 as the reader should see it, two variables instead of three. A header that repeats the
  // state before it once replay_pos is gone is dropped, and later numbers move down: in the first
  // case State 2 changes only the position, so TLC's State 3 becomes State 2 and its stuttering
  // line, State 4, becomes State 3.
  const std::string first_steps =
      "error: Error: Temporal properties were violated.\ncounterexample (first steps):\n"
      "  State 1: <Initial predicate>\n  /\\ Order_status = \"placed\"\n  /\\ Courier_made = FALSE\n";
  // In the second case State 3 repeats State 2, so "Back to state 3" has to become "Back to state
  // 2", or it would name the state that "Undo" led to. In the third, taking out State 3 leaves
  // State 2 as the whole loop; the step back then changes nothing visible, and the summary ends
  // with a stuttering line that stands in for TLC's "Back to state".
  struct Case {
    const char* name;
    std::string output;
    std::string expected;
  } cases[] = {
      {"a step that changes only the replay's place is no step",
       head + state(1, "Initial predicate", 1, "placed") + state(2, "Hold", 2, "placed") +
           state(3, "Ship", 3, "shipped") + "State 4: Stuttering\n",
       first_steps +
           "  State 2: <Ship>\n  /\\ Order_status = \"shipped\"\n  /\\ Courier_made = FALSE\n"
           "counterexample (loop): the run stays in State 2 for ever\n  State 3: Stuttering"},
      {"a step back to such a state goes back to the one it repeats",
       head + state(1, "Initial predicate", 1, "placed") + state(2, "Ship", 2, "shipped") +
           state(3, "Hold", 3, "shipped") + state(4, "Undo", 4, "placed") + "Back to state 3: <Ship>\n\n",
       first_steps +
           "  State 2: <Ship>\n  /\\ Order_status = \"shipped\"\n  /\\ Courier_made = FALSE\n"
           "  State 3: <Undo>\n  /\\ Order_status = \"placed\"\n  /\\ Courier_made = FALSE\n"
           "counterexample (loop): from State 3, step Ship goes back to State 2, and the run repeats from there for "
           "ever\n  Back to state 2: <Ship>\n  /\\ Order_status = \"shipped\""},
      {"a loop of such steps alone stays",
       head + state(1, "Initial predicate", 1, "placed") + state(2, "Ship", 2, "shipped") +
           state(3, "Hold", 3, "shipped") + "Back to state 2: <Hold>\n\n",
       first_steps +
           "  State 2: <Ship>\n  /\\ Order_status = \"shipped\"\n  /\\ Courier_made = FALSE\n"
           "counterexample (loop): the run stays in State 2 for ever\n  State 3: Stuttering"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(summarize_tlc_output(c.output, "", {}, {"replay_pos"}), c.expected) << c.name;
    // Where nothing is hidden, the trace is TLC's.
    EXPECT_NE(summarize_tlc_output(c.output).find("replay_pos"), std::string::npos) << c.name;
  }
}

// The headline prefers an invariant, then a property in either of TLC's
// wordings, then any error: TLC's own lines that say what is violated, never
// a line that only names a file or module whose name holds such a word.
TEST(TraceSummary, Headlines) {
  // Most of these outputs hold no trace line, so the tail follows the headline and repeats the
  // line it was taken from. The case with an invariant in second place shows that the choice goes
  // by kind and not by position: the property's line comes first and still loses. "Property P"
  // alone says nothing is violated, so there the plain error is the headline.
  const std::pair<const char*, const char*> cases[] = {
      {"Error: boom\nProperty P\n", "error: Error: boom\nTLC output (tail):\n  Error: boom\n  Property P"},
      {"Parsing file /tmp/trovlet-tlc-run-x/Hospital_CrossInvariant_1.tla\n"
       "Semantic processing of module Hospital_CrossInvariant_1\n"
       "Error: Invariant CrossInvariant_1 is violated.\n",
       "invariant/property: Error: Invariant CrossInvariant_1 is violated.\nTLC output (tail):\n"
       "  Parsing file /tmp/trovlet-tlc-run-x/Hospital_CrossInvariant_1.tla\n"
       "  Semantic processing of module Hospital_CrossInvariant_1\n  Error: Invariant CrossInvariant_1 is violated."},
      {"Parsing file /tmp/trovlet-tlc-run-x/Shop_Property_0.tla\nError: Temporal properties were violated.\n",
       "error: Error: Temporal properties were violated.\nTLC output (tail):\n"
       "  Parsing file /tmp/trovlet-tlc-run-x/Shop_Property_0.tla\n  Error: Temporal properties were violated."},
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

// The first steps show every value of each state they reach, however TLC
// printed the state: a state that breaks an invariant from the start,
// which TLC prints under its violation line alone, as State 1; a module of
// one variable, whose states hold one line without a conjunction; and a
// value over several lines by its first, marked with how many more it has.
TEST(TraceSummary, FirstSteps) {
  // What follows the first state when it breaks the invariant: a blank line, then quoted marker
  // lines around an empty set, then the closing line. None of it may be read as part of the state,
  // even though the state above has no "State 1" header to set it off.
  const std::string initial_tail =
      "\n\"trovlet: the actions that took a step\"\n{}\n\"trovlet: end of the actions that took a step\"\n"
      "Finished in 01s at (2026-12-18 07:31:53)\n";
  // One value over four lines. In the first steps it takes a single line, its first, with a note
  // that 3 more follow; in the last state it is whole, its later lines indented two blanks deeper
  // than the variable.
  const std::string waiting = "/\\ Ships_waiting = ( <<1, 1>> :> FALSE @@\n  <<1, 2>> :> FALSE @@\n"
                              "  <<2, 1>> :> FALSE @@\n  <<2, 2>> :> TRUE )\n";
  std::string long_trace = "Error: Invariant Inv is violated.\nError: The behavior up to this point is:\n"
                           "State 1: <Initial predicate>\n/\\ Order_made = <<FALSE, FALSE>>\n" +
                           waiting + "\n";
  // States 2 to 8 hold the same values on purpose: with no hidden variable named, a step that
  // changes nothing is still shown. Each state takes 3 of the 12 lines, its header, Order_made and
  // the shortened value, so States 1 to 4 are shown, 5 to 7 are the 3 left out, and State 8 is the
  // last.
  for (int i = 2; i <= 8; ++i) long_trace += fmt::format("State {}: <Step>\n/\\ Order_made = <<TRUE, FALSE>>\n", i) + waiting + "\n";
  // Each case: what it shows, TLC's output, the summary.
  const std::tuple<const char*, std::string, std::string> cases[] = {
      {"a first state that breaks an invariant, of one variable",
       "Computing initial states...\nError: Invariant Forbidden_Ticket_0 is violated by the initial state:\n"
       "Ticket_urgent = FALSE\n" + initial_tail,
       "invariant/property: Error: Invariant Forbidden_Ticket_0 is violated by the initial state:\n"
       "counterexample (first steps):\n  State 1: <Initial predicate>\n  Ticket_urgent = FALSE"},
      {"a first state that breaks an invariant, of several variables",
       "Error: Invariant Forbidden_Ticket_0 is violated by the initial state:\n/\\ Ticket_urgent = FALSE\n"
       "/\\ Ticket_seen = FALSE\n" + initial_tail,
       "invariant/property: Error: Invariant Forbidden_Ticket_0 is violated by the initial state:\n"
       "counterexample (first steps):\n  State 1: <Initial predicate>\n  /\\ Ticket_urgent = FALSE\n"
       "  /\\ Ticket_seen = FALSE"},
      {"a module of one variable",
       "Error: Invariant Inv is violated.\nError: The behavior up to this point is:\nState 1: <Initial predicate>\n"
       "Doc_flag = 0\n\nState 2: <Open>\nDoc_flag = 1\n\n",
       "invariant/property: Error: Invariant Inv is violated.\ncounterexample (first steps):\n"
       "  State 1: <Initial predicate>\n  Doc_flag = 0\n  State 2: <Open>\n  Doc_flag = 1"},
      {"a value over several lines, marked where cut, whole in the last state", long_trace,
       "invariant/property: Error: Invariant Inv is violated.\ncounterexample (first steps):\n"
       "  State 1: <Initial predicate>\n  /\\ Order_made = <<FALSE, FALSE>>\n"
       "  /\\ Ships_waiting = ( <<1, 1>> :> FALSE @@ \u2026 (3 more lines of this value)\n"
       "  State 2: <Step>\n  /\\ Order_made = <<TRUE, FALSE>>\n"
       "  /\\ Ships_waiting = ( <<1, 1>> :> FALSE @@ \u2026 (3 more lines of this value)\n"
       "  State 3: <Step>\n  /\\ Order_made = <<TRUE, FALSE>>\n"
       "  /\\ Ships_waiting = ( <<1, 1>> :> FALSE @@ \u2026 (3 more lines of this value)\n"
       "  State 4: <Step>\n  /\\ Order_made = <<TRUE, FALSE>>\n"
       "  /\\ Ships_waiting = ( <<1, 1>> :> FALSE @@ \u2026 (3 more lines of this value)\n"
       "  \u2026 3 states left out\ncounterexample (last state):\n  State 8: <Step>\n"
       "  /\\ Order_made = <<TRUE, FALSE>>\n  /\\ Ships_waiting = ( <<1, 1>> :> FALSE @@\n"
       "    <<1, 2>> :> FALSE @@\n    <<2, 1>> :> FALSE @@\n    <<2, 2>> :> TRUE )"},
  };
  for (const auto& [name, output, expected] : cases) EXPECT_EQ(summarize_tlc_output(output), expected) << name;
}

// A row's columns are shown only while the row is made: a one-row entity's
// are left out while its made flag is FALSE, and of two rows, the value of
// the one not made reads "not made", the line left out where neither is.
// Columns of no such entity, values over several lines, and a tuple that is
// not one value per row stay as TLC printed them.
TEST(TraceSummary, RowsNotMade) {
  // Each entry pairs a made flag with the columns that depend on it. Rental has two rows, so its
  // flag and columns are tuples; Bike has one, so its are plain values. Dock_status is listed
  // nowhere and must show in both states.
  const std::vector<TlaRowVariables> rows = {{"Rental_made", {"Rental_status", "Rental_paid"}},
                                             {"Bike_made", {"Bike_status"}}};
  const std::string head = "Error: Invariant Inv is violated.\nError: The behavior up to this point is:\n";
  // State 2 makes the first Rental and the Bike, so the same columns are absent from one state and
  // present in the next. Rental_paid is broken over two lines there: it stays as printed, although
  // its second row is not made, while Rental_status on one line becomes <<"started", not made>>.
  const std::string output =
      head +
      "State 1: <Initial predicate>\n/\\ Rental_made = <<FALSE, FALSE>>\n/\\ Rental_status = <<\"started\", "
      "\"started\">>\n/\\ Rental_paid = <<FALSE, FALSE>>\n/\\ Bike_made = FALSE\n/\\ Bike_status = \"docked\"\n"
      "/\\ Dock_status = \"open\"\n\n"
      "State 2: <Rent line 1, col 1 to line 2, col 2 of module M>\n/\\ Rental_made = <<TRUE, FALSE>>\n"
      "/\\ Rental_status = <<\"started\", \"started\">>\n/\\ Rental_paid = <<FALSE,\n  FALSE>>\n"
      "/\\ Bike_made = TRUE\n/\\ Bike_status = \"docked\"\n/\\ Dock_status = \"open\"\n\n";
  // Without the columns of rows not made, State 1 takes 4 lines and State 2 takes 8, continuation
  // line included. The trace is thus exactly 12 lines: the first steps show it whole, with the
  // value over two lines uncut and no part for the last state. One more line in either state would
  // change the shape of this summary.
  EXPECT_EQ(summarize_tlc_output(output, "", rows),
            "invariant/property: Error: Invariant Inv is violated.\ncounterexample (first steps):\n"
            "  State 1: <Initial predicate>\n  /\\ Rental_made = <<FALSE, FALSE>>\n  /\\ Bike_made = FALSE\n"
            "  /\\ Dock_status = \"open\"\n"
            "  State 2: <Rent line 1, col 1 to line 2, col 2 of module M>\n  /\\ Rental_made = <<TRUE, FALSE>>\n"
            "  /\\ Rental_status = <<\"started\", not made>>\n"
            "  /\\ Rental_paid = <<FALSE,\n    FALSE>>\n  /\\ Bike_made = TRUE\n  /\\ Bike_status = \"docked\"\n"
            "  /\\ Dock_status = \"open\"");
  // Without the rows, the trace is TLC's.
  EXPECT_NE(summarize_tlc_output(output).find("/\\ Bike_status = \"docked\"\n  /\\ Dock_status"), std::string::npos);
}

}  // namespace
}  // namespace trovlet
