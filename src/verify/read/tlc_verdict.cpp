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
  return (violated && (contains(lower, "invariant") || contains(lower, "property"))) ||
         contains(lower, "temporal properties were violated");
}

std::optional<std::string> tlc_violated_name(std::string_view whole) {
  const std::string output = without_tlc_coverage(whole);
  for (std::string_view line : split_lines(output)) {
    line = trim_white_space(line);
    const size_t verb = line.find(" is violated");
    if (verb == std::string_view::npos) continue;
    const std::string_view head = line.substr(0, verb);
    const size_t space = head.rfind(' ');
    if (space == std::string_view::npos) continue;
    const std::string_view kind = head.substr(0, space);
    if (!kind.ends_with("Invariant") && !kind.ends_with("Property") && !kind.ends_with("property")) continue;
    return std::string(head.substr(space + 1));
  }
  return std::nullopt;
}

}  // namespace trovlet
