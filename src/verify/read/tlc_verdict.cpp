/*
 * Judges a TLC run from its exit status and the phrases in its output. classify_tlc_run combines
 * the tests: tlc_reports_violation splits the runs with a nonzero status, and a zero status must
 * come with a success phrase and, for a module with variables, a state to start in.
 * tlc_violated_name works apart from that verdict and finds the broken definition line by line
 * through tlc_violation_line.
 */
#include "verify/read/tlc_verdict.h"

#include "support/ascii_case.h"
#include "support/text_lines.h"
#include "support/white_space.h"
#include "verify/read/tlc_coverage.h"

namespace trovlet {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

TlcResult classify_tlc_run(const TlcRun& run, bool module_has_variables) {
  if (run.status != 0) return tlc_reports_violation(run.output) ? TlcResult::Counterexample : TlcResult::ToolError;
  // Exit status zero alone is no pass: without a success phrase the run counts as a tool error.
  if (!tlc_success_fingerprint(run.output)) return TlcResult::ToolError;
  return module_has_variables && tlc_found_no_start(run.output) ? TlcResult::NoStart : TlcResult::Ok;
}

bool tla_module_has_variables(std::string_view module) {
  for (std::string_view line : split_lines(module))
    if (line.starts_with("VARIABLES ") || line.starts_with("VARIABLE ")) return true;
  return false;
}

bool tlc_found_no_start(std::string_view whole) {
  const std::string output = without_tlc_coverage(whole);
  // The colon before the 0 keeps "10 distinct states" from matching, and the text stops before the
  // plural's "s", so either form matches.
  for (std::string_view line : split_lines(output))
    if (trim_white_space(line).starts_with("Finished computing initial states: 0 distinct state")) return true;
  return false;
}

bool tlc_success_fingerprint(std::string_view output) {
  return contains(output, "Model checking completed") || contains(output, "No error has been found") ||
         contains(output, "No errors found");
}

bool tlc_reports_violation(std::string_view output) {
  const std::string lower = ascii_lowered(without_tlc_coverage(output));
  const bool violated = contains(lower, "violated");
  // "properties" does not contain "property", so the temporal message needs a test of its own.
  return (violated && (contains(lower, "invariant") || contains(lower, "property"))) ||
         contains(lower, "temporal properties were violated");
}

std::optional<TlcViolationLine> tlc_violation_line(std::string_view line) {
  line = trim_white_space(line);
  if (line.starts_with("Error: ")) line.remove_prefix(7);
  for (std::string_view kind : {"Invariant", "Action property", "Property"}) {
    if (!line.starts_with(kind) || line.size() <= kind.size() || line[kind.size()] != ' ') continue;
    const std::string_view rest = line.substr(kind.size() + 1);
    const size_t end = rest.find(' ');
    // In "Invariant X is violated." the name X ends at index 1 of the rest, and " is violated"
    // must follow at once. An empty name gives none.
    if (end == 0 || end == std::string_view::npos || !rest.substr(end).starts_with(" is violated")) return std::nullopt;
    return TlcViolationLine{kind, rest.substr(0, end)};
  }
  return std::nullopt;
}

// The first line that names a definition wins. The name is copied, since the view points into
// output, which ends with this call.
std::optional<std::string> tlc_violated_name(std::string_view whole) {
  const std::string output = without_tlc_coverage(whole);
  for (std::string_view line : split_lines(output))
    if (const std::optional<TlcViolationLine> found = tlc_violation_line(line)) return std::string(found->name);
  return std::nullopt;
}

}  // namespace trovlet
