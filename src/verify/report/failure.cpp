/*
 * Builds the text shown when verification ends without an OK, from the TLC runs recorded in the
 * report. failure_text joins three parts in order: a block for each counterexample of the runs not
 * printed yet, a block for each TLC run that ended without a verdict, then the verdict lines with
 * an optional hint. The same index r reads report.records, report.files and report.exported.runs,
 * so the three must line up. A rule is tied to its counterexample by decided_by, a position in the
 * run's tlc_runs.
 */
#include "verify/report/failure.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "support/path_name.h"
#include "support/terminal_text.h"
#include "verify/read/tlc_verdict.h"
#include "verify/report/rule_text.h"
#include "verify/report/trace_summary.h"
#include "verify/report/verdicts.h"

namespace trovlet {

namespace {

// What each TLC run of the runs that gave no verdict says instead: out of
// time, no state to start in, or a tool error with TLC's last words.
std::vector<std::string> runs_without_verdict(const VerifyReport& report) {
  std::vector<std::string> blocks;
  for (size_t r = 0; r < report.records->runs.size(); ++r)
    for (const TlcCheckRun& tlc : report.records->runs[r].tlc_runs) {
      // A replay, or a looser module that failed, leaves the verdict to
      // the run's own module; so does a symmetric module TLC failed on.
      if (is_replay(tlc.module) || (tlc.module == TlcModule::Loose && !tlc.tlc.timed_out)) continue;
      // A symmetric module out of time or with no start state still gets a block. With the tool
      // errors of replays, looser and symmetric modules passed over, the tool error branch below
      // can point at files.own_output.
      if (tlc.module == TlcModule::Symmetric && !tlc.tlc.timed_out && tlc.result == TlcResult::ToolError) continue;
      const RunFiles& files = report.files[r];
      const std::string spec = display_path(files.of(tlc.module).module);
      // The time-out is asked first, so a run out of time gets this block whatever its result
      // says. A stopped run that did not time out matches no branch, and neither does a
      // counterexample, which counterexamples() tells instead.
      if (tlc.tlc.timed_out)
        blocks.push_back(fmt::format("TLC took longer than {} s (spec: {}); set TROVLET_TLC_TIMEOUT to allow it more",
                                     report.time_limit.count(), spec));
      else if (!tlc.tlc.stopped && tlc.result == TlcResult::NoStart)
        blocks.push_back(fmt::format(
            "TLC found no state to start in (spec: {}): no state meets the module's Init, so it checked no run, "
            "and an empty run breaks no rule\n"
            "  hint: the rows there from the start, their relations and their columns' first values must fit "
            "together: find the conjunct of Init no state meets, and change the model there (make a relation "
            "optional, give a column a default, or let a use case create the rows)",
            spec));
      else if (!tlc.tlc.stopped && tlc.result == TlcResult::ToolError)
        blocks.push_back(fmt::format("{} (spec: {})\n{}",
                                     tlc.tlc.status != 0 ? "TLC tool failed without a model violation"
                                                         : "TLC exited 0 but success fingerprint missing",
                                     spec, summarize_tlc_output(tlc.tlc.output, files.own_output)));
    }
  return blocks;
}

// Where TLC broke a property because a row it waits of may be replaced
// (`renewed.part`), what that says, in the model's words; else nothing.
std::string replaced_row_why(const VerifyReport& report, const TlaCheckName& check, const TlcCheckRun& tlc) {
  const TlaRenewedRows& renewed = check.renewed;
  // Output such as "Temporal properties were violated." yields no name, and an empty optional
  // differs from every string, so the answer is then empty. "Action property LoanReturned_kept is
  // violated." yields LoanReturned_kept, which matches a part of exactly that name.
  if (renewed.part.empty() || tlc_violated_name(tlc.tlc.output) != renewed.part) return "";
  std::vector<std::string> usecases, entities;
  for (UseCaseKey usecase : renewed.usecases) usecases.push_back(terminal_text(report.model.usecases.get(usecase).id));
  for (EntityKey entity : renewed.entities) entities.push_back(terminal_text(report.model.entities.get(entity).id));
  return fmt::format(
      "why: in the last state, a row of {} that the property waits of may be replaced by {}, which deletes it and "
      "makes a new one in its slot: the property asks of a row until it is deleted, and the new row does not answer "
      "for it\n",
      fmt::join(entities, " or "), fmt::join(usecases, " or "));
}

}  // namespace

std::vector<std::string> counterexamples(const VerifyReport& report, size_t r, const RunRecord& record) {
  std::vector<std::string> blocks;
  const RunFiles& files = report.files[r];
  for (size_t i = 0; i < record.tlc_runs.size(); ++i) {
    const TlcCheckRun& tlc = record.tlc_runs[i];
    if (tlc.tlc.stopped || tlc.tlc.timed_out || tlc.result != TlcResult::Counterexample || tlc.named_by_a_later_run)
      continue;
    std::string named;
    // decided_by holds a place in tlc_runs: at i = 2, a Broken check decided by 2 is named here
    // and one decided by 1 is not. The same check index reads exported.runs[r].checks, so both
    // lists must keep one order.
    for (size_t check = 0; check < record.checks.size(); ++check)
      if (record.checks[check].outcome == CheckOutcome::Broken && record.checks[check].decided_by == i) {
        const TlaCheckName& name = report.exported.runs[r].checks[check];
        named += fmt::format("rule broken: {}\n", rule_text(report.model, report.sources, name));
        named += replaced_row_why(report, name, tlc);
      }
    // A counterexample of the own module is told even when no rule is tied to it. One from another
    // module may be no run of the model, so it must have decided a rule.
    if (tlc.module != TlcModule::Own && named.empty()) continue;
    if (tlc.module == TlcModule::SymmetricReplay)
      named += fmt::format(
          "the counterexample of the run's symmetric module ({}), replayed on the run's own module: "
          "a run of the model\n",
          display_path(files.symmetric->module));
    else if (is_replay(tlc.module))
      named += fmt::format(
          "the counterexample of the run's looser module ({}), replayed on the run's own module: "
          "a run of the model\n",
          display_path(files.loose->module));
    const TlcReplay* replay = replay_of(record, tlc);
    blocks.push_back(fmt::format(
        "TLC verification failed (spec: {})\n{}{}", display_path(files.of(tlc.module, tlc.replay).module), named,
        summarize_tlc_output(tlc.tlc.output, files.output_of(tlc.module, tlc.replay), report.exported.runs[r].rows,
                             replay ? replay->own_variables : std::vector<std::string>{})));
  }
  return blocks;
}

std::string failure_text(const VerifyReport& report, const std::vector<bool>& printed, bool all_rules) {
  std::vector<std::string> blocks;
  // printed needs an entry for every run. A run marked there loses its counterexample blocks here,
  // but runs_without_verdict still goes over it.
  for (size_t r = 0; r < report.records->runs.size(); ++r)
    if (!printed[r])
      for (std::string& block : counterexamples(report, r, report.records->runs[r])) blocks.push_back(std::move(block));
  for (std::string& block : runs_without_verdict(report)) blocks.push_back(std::move(block));
  if (std::find(printed.begin(), printed.end(), true) != printed.end())
    blocks.insert(blocks.begin(), "TLC verification failed: each counterexample is above, with the rule it breaks");
  std::string text = fmt::to_string(fmt::join(blocks, "\n"));
  if (const std::string verdicts = verdict_lines(report); !verdicts.empty()) text += "\n" + verdicts;
  if (!all_rules)
    if (const std::optional<std::string> hint = undecided_hint(report)) text += *hint + "\n";
  // Blocks A and B with the verdict text "V\n" give "A\nB\nV\n"; a single line end is cut, so the
  // text ends in "V".
  if (text.ends_with('\n')) text.pop_back();
  return text;
}

}  // namespace trovlet
