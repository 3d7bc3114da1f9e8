#include "verify/report/never_run.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string_view>

#include <fmt/format.h>

#include "verify/read/tlc_coverage.h"

namespace trovlet {

namespace {

// The use cases some module holds steps of, in the order of the whole
// module's, then of each run's.
std::vector<std::string> usecases_held(const TlaExport& exported) {
  std::vector<std::string> held;
  std::set<std::string, std::less<>> seen;
  const auto hold = [&](const std::vector<TlaUseCaseActions>& usecases) {
    for (const TlaUseCaseActions& usecase : usecases)
      if (seen.insert(usecase.usecase).second) held.push_back(usecase.usecase);
  };
  hold(exported.usecase_actions);
  for (const TlaRunExport& run : exported.runs) hold(run.usecase_actions);
  return held;
}

// Why a use case may never run, and what to look for.
constexpr std::string_view kNeverRanHint =
    "  hint: a guard no run meets usually causes it: a state its transitions start from that no run reaches, "
    "a row it works on that no run makes, or a partner that a row it makes must have and no run makes";

// The warning of a use case no run took a step of: `checked` where a run
// whose module holds its steps went to its end, else not known.
std::string never_ran_warning(const std::string& usecase, bool checked) {
  if (checked)
    return fmt::format("usecase {} never ran: TLC took no step of it, so no rule was checked against its runs\n{}",
                       usecase, kNeverRanHint);
  return fmt::format(
      "usecase {} may never run: no random run of the model took a step of it, and the modules that decided "
      "the rules read its guards loosely, so whether any rule was checked against its runs is not known\n{}",
      usecase, kNeverRanHint);
}

}  // namespace

std::optional<std::vector<std::string>> usecases_never_run_in(const TlaRunExport& run, const TlcCheckRun& tlc) {
  // A symmetric module's actions are the own module's on rows alike: each
  // takes a step there where it does in the own module.
  if ((tlc.module != TlcModule::Own && tlc.module != TlcModule::Symmetric) || tlc.tlc.stopped || tlc.tlc.timed_out ||
      tlc.result != TlcResult::Ok)
    return std::nullopt;
  const std::optional<TlcCoverage> coverage = last_tlc_coverage(tlc.tlc.output);
  if (!coverage) return std::nullopt;
  return usecases_never_run(run.usecase_actions, *coverage);
}

void report_usecases_never_run(const TlaExport& exported, const std::vector<RunRecord>& records,
                               const std::function<std::optional<TlcCoverage>()>& random_runs,
                               OutputStreams& output) {
  const std::vector<std::string> held = usecases_held(exported);
  if (held.empty()) return;
  std::set<std::string, std::less<>> ran, checked;
  for (size_t i = 0; i < records.size(); ++i) {
    const TlaRunExport& run = exported.runs[i];
    if (run.usecase_actions.empty()) continue;
    // After an OK, a run's own module went to its end in one TLC run, or
    // its symmetric module did in its place, or its looser module decided
    // it alone: the steps counted in a looser module or a replay say
    // nothing of the model. Each action of a symmetric module is the own
    // module's on rows alike: it takes a step in one state where it does in
    // any state of its kind.
    const auto taken_by = [&](TlcModule module) {
      return std::find_if(records[i].tlc_runs.begin(), records[i].tlc_runs.end(),
                          [&](const TlcCheckRun& tlc) { return tlc.module == module; });
    };
    auto own = taken_by(TlcModule::Own);
    if (own == records[i].tlc_runs.end()) own = taken_by(TlcModule::Symmetric);
    if (own == records[i].tlc_runs.end()) continue;
    const std::optional<std::vector<std::string>> idle = usecases_never_run_in(run, *own);
    if (!idle)
      return output.warnings(
          {"TLC printed no coverage statistics, so whether each use case ran is not known\n"
           "  hint: verify turns TLC's action coverage on through JAVA_TOOL_OPTIONS and has the module "
           "print it once TLC ends (POSTCONDITION, TLCGet(\"spec\"): the TLA+ tools 2.20 do); make "
           "`tlc` run such a release in a JVM that reads JAVA_TOOL_OPTIONS"});
    for (const TlaUseCaseActions& usecase : run.usecase_actions) {
      checked.insert(usecase.usecase);
      if (std::find(idle->begin(), idle->end(), usecase.usecase) == idle->end()) ran.insert(usecase.usecase);
    }
  }
  const bool unsure = std::any_of(held.begin(), held.end(), [&](const std::string& usecase) {
    return !ran.count(usecase) && !checked.count(usecase);
  });
  if (unsure) {
    if (const std::optional<TlcCoverage> coverage = random_runs()) {
      const std::vector<std::string> idle = usecases_never_run(exported.usecase_actions, *coverage);
      for (const TlaUseCaseActions& usecase : exported.usecase_actions)
        if (std::find(idle.begin(), idle.end(), usecase.usecase) == idle.end()) ran.insert(usecase.usecase);
    }
  }
  std::vector<std::string> warnings;
  for (const std::string& usecase : held)
    if (!ran.count(usecase)) warnings.push_back(never_ran_warning(usecase, checked.count(usecase) > 0));
  output.warnings(warnings);
}

}  // namespace trovlet
