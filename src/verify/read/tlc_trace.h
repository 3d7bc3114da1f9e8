#pragma once
// TLC's counterexample trace read back as values: each state's variables
// with the values TLC printed, the action of each step, and where a lasso
// goes on for ever. For replaying a trace on another module and for
// printing a trace a reader can follow.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trovlet {

struct TlcTraceState {
  // The action of the step into this state ("Close" of "<Close line 40,
  // ...>"); empty for the first state.
  std::string action;
  // Each variable and its value as TLC printed it, on one line.
  std::vector<std::pair<std::string, std::string>> values;
};

struct TlcTrace {
  std::vector<TlcTraceState> states;
  // A lasso: the index of the state the run goes back to after the last
  // (the last itself where the run stays there for ever), and the action
  // of the step that goes back (empty where the run stays).
  std::optional<size_t> loop_to;
  std::string loop_action;
};

// The trace of TLC's output (without the coverage statistics), or none
// where it holds none, or one whose states cannot be read whole: numbered
// out of order, a value cut short, a line that assigns nothing.
std::optional<TlcTrace> tlc_trace(std::string_view output);

// The action named in a trace line's "<Name line 3, col 1 to ...>", or
// empty.
std::string_view tlc_step_action(std::string_view header);

// What a line of TLC's trace heads, trimmed: a state and its values
// ("State 3: <Close ...>"), or the end of a lasso, which has none: the run
// stays in the state before ("State 4: Stuttering") or goes back to an
// earlier one ("Back to state 2: <Open ...>").
enum class TraceHeader : uint8_t { None, State, Stuttering, BackTo };
TraceHeader trace_header(std::string_view trimmed);

// "3" of "State 3: ..." or of "Back to state 3: ..."; empty where the
// line holds no digit.
std::string_view state_number(std::string_view trimmed);

// The actions of the steps of TLC's trace, in order ("Close" of "State 3:
// <Close line 40, col 1 to ...>"), without the first state's "Initial
// predicate"; none where the output holds no trace. A lasso's end (a
// stutter, or a step back to an earlier state) is no action.
std::vector<std::string> tlc_trace_actions(std::string_view output);

// The parts of `text` cut at `separator` where no bracket ((), [], {},
// <<>>) nor string literal is open, each trimmed of blanks.
std::vector<std::string_view> tla_value_parts(std::string_view text, std::string_view separator);

}  // namespace trovlet
