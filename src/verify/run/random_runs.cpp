/*
 * Has TLC simulate the exported module in a private folder, then reads from its output which
 * actions took a step.
 */
#include "verify/run/random_runs.h"

#include <string_view>

#include <fmt/format.h>

#include "verify/run/tlc_process.h"

namespace trovlet {

namespace {

constexpr std::string_view kRandomRuns = "1000";
constexpr std::string_view kRandomRunSteps = "100";

}  // namespace

std::optional<TlcCoverage> random_run_coverage(const TlaExport& exported, const std::string& tlc,
                                               std::chrono::seconds time_limit, const StopRequest* stop) {
  // With deadlock checking on, TLC would stop at the first state without a successor, cutting the
  // remaining runs short.
  TlcInput input{exported.module_name, exported.module, "SPECIFICATION Spec\nCHECK_DEADLOCK FALSE\n"};
  input.stop = stop;
  input.options = {"-simulate", fmt::format("num={}", kRandomRuns), "-depth", std::string(kRandomRunSteps), "-seed",
                   "1"};
  input.small = true;
  Result<TlcRun> run = run_tlc_privately(tlc, input, time_limit);
  // A nonzero exit status alone does not return here: that output is still searched for coverage.
  if (!run || run->timed_out || run->stopped) return std::nullopt;
  return last_tlc_coverage(run->output);
}

}  // namespace trovlet
