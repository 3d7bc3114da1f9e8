#pragma once
// The TLC model checker as `verify` runs it: finding it on PATH, running it
// on a module and its configuration, and reading its output down to ok,
// counterexample or tool error with a short summary.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emit/tla/tla_export.h"
#include "support/error.h"
#include "support/process.h"

namespace trovlet {

// `which tlc`, then `which tlc2`: the first that exits 0 with a path.
std::optional<std::string> find_tlc();

struct TlcRun {
  int status = 0;
  // Standard output then standard error, each decoded as UTF-8 with
  // invalid sequences replaced.
  std::string output;
  // Stopped, with whatever it started, when the time limit passed.
  bool timed_out = false;
  // Standard output then standard error, the bytes as TLC wrote them.
  std::string raw_output{};
  // Stopped, or never started, at the stop request it was given.
  bool stopped = false;
};

// Runs `tlc -config {config} {module}` in `directory`, with TLC's action
// coverage on (tlc_coverage.h), with empty input and waits for it, at most
// `time_limit` when one is given; fails only when TLC cannot be started.
Result<TlcRun> run_tlc(const std::string& tlc, const std::filesystem::path& directory, const std::string& config,
                       const std::string& module,
                       std::optional<std::chrono::seconds> time_limit = std::nullopt);

// The two texts TLC checks, and the module name their files bear.
struct TlcInput {
  std::string_view module_name;
  std::string_view module;
  std::string_view config;
  // TLC's own worker threads (`-workers`): more than one only where this
  // run has the machine to itself.
  unsigned workers = 1;
  // Where made, TLC is stopped as at the time limit.
  const StopRequest* stop = nullptr;
  // More of TLC's options, after the configuration's (`-simulate`).
  std::vector<std::string> options = {};
  // The module holds few states: the JVM starts as for a short run
  // (tlc_java.h).
  bool small = false;
};

// run_tlc in a fresh private directory that holds only "{name}.tla" and
// "{name}.cfg", removed with everything TLC wrote there (its states/ folder,
// its trace files) once TLC has ended, or stopped, or trovlet was killed. A
// module beside the user's copy that bears a standard module's name
// (Integers.tla, TLC.tla) is never read in place of it. The copies count
// the actions that took a step (with_step_count). Fails with "failed to
// create {}", "failed to write {}" or "failed to execute {}" (TLC's path).
Result<TlcRun> run_tlc_privately(const std::string& tlc, const TlcInput& input, std::chrono::seconds time_limit);

enum class TlcResult : uint8_t {
  Ok,
  Counterexample,
  ToolError,
  // TLC found no state the module starts in and went through none: its "No
  // error has been found" is of no run at all.
  NoStart,
};

// `module_has_variables`: a module of no variable starts in its one state,
// the empty one, which TLC counts as none: its OK stands.
TlcResult classify_tlc_run(const TlcRun& run, bool module_has_variables = true);

// TLC computed the initial states and found none ("Finished computing
// initial states: 0 distinct states generated"), outside the coverage
// statistics.
bool tlc_found_no_start(std::string_view output);
// The module text declares state variables (a line "VARIABLES ...").
bool tla_module_has_variables(std::string_view module);

// "Model checking completed", "No error has been found" or "No errors found".
bool tlc_success_fingerprint(std::string_view output);
// Invariant or property with "violated", or "temporal properties were
// violated", in any letter case, outside the coverage statistics.
bool tlc_reports_violation(std::string_view output);
// The definition TLC names as violated ("Invariant X is violated", "Action
// property X is violated", "Property X is violated ..."), outside the
// coverage statistics; none where it names none ("Temporal properties were
// violated").
std::optional<std::string> tlc_violated_name(std::string_view output);
// The actions of the steps of TLC's trace, in order ("Close" of "State 3:
// <Close line 40, col 1 to ...>"), without the first state's "Initial
// predicate"; none where the output holds no trace. A lasso's end (a
// stutter, or a step back to an earlier state) is no action.
std::vector<std::string> tlc_trace_actions(std::string_view output);
// A line of a counterexample trace: "State ...", a conjunct, or an
// assignment to a status or Order_ variable.
bool is_counterexample_line(std::string_view line);
// The headline, the first 12 trace lines and the trace's last state (unless
// the first lines show it whole), or else the last 20 lines, none of them
// from the coverage statistics. A lasso's end says whether the run stays in
// its last state or, in words, by which step it goes back to state N; then
// come the states of the loop no line above shows, the first whole and each
// later one by its step and the values that step changed, and TLC's line
// that ends the loop with what the step back changes. First lines that end
// inside a state a later part shows show it whole instead: each line is
// shown once. Where the summary leaves states out, a line of its own says
// how many, and that the whole trace is in `whole_output_file` when one is
// named. Of the `rows` the module holds, a column is shown only of the rows
// made: a one-row entity's columns are left out while its row is not made,
// and of two rows, the value of one not made reads "not made". The trace of
// a replay, whose own variables are `hidden`, is shown as a run of the
// model: without them, and without the steps that change nothing else.
std::string summarize_tlc_output(std::string_view output, std::string_view whole_output_file = {},
                                 const std::vector<TlaRowVariables>& rows = {},
                                 const std::vector<std::string>& hidden = {});

}  // namespace trovlet
