#pragma once
// TLC's output read down to a verdict: ok, counterexample, tool error, or
// no state to start in, and the definition it names as violated.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trovlet {

// What one run of TLC wrote.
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

// What TLC names violated on one of its lines, by its own words
// ("Error: Invariant X is violated.", "Action property X is violated.",
// "Property X is violated by the initial state:"): the kind ("Invariant",
// "Action property", "Property") and the name; none of any other line,
// such as one that names a file whose name holds such a word.
struct TlcViolationLine {
  std::string_view kind;
  std::string_view name;
};
std::optional<TlcViolationLine> tlc_violation_line(std::string_view line);

}  // namespace trovlet
