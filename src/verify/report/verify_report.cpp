/*
 * Answers questions about a run's record and words the notes that name its files. Nothing is kept
 * between calls: each one scans the record's checks or TLC runs anew. A verdict's decided_by is an
 * index into the TLC runs of the same record, and r is the position of a run in the records and in
 * the report's files alike.
 */
#include "verify/report/verify_report.h"

#include <algorithm>

#include <fmt/format.h>

#include "support/path_name.h"

namespace trovlet {

bool has_counterexample(const RunRecord& record) {
  // An unnamed break counts by being set, even when it holds an empty name because TLC gave none.
  return record.unnamed_break || std::any_of(record.checks.begin(), record.checks.end(),
                                             [](const CheckVerdict& v) { return v.outcome == CheckOutcome::Broken; });
}

// The pointer leads into the record's own list, so it lasts only while that list is unchanged;
// null where the module never ran.
const TlcCheckRun* first_of(const RunRecord& record, TlcModule module) {
  for (const TlcCheckRun& tlc : record.tlc_runs)
    if (tlc.module == module) return &tlc;
  return nullptr;
}

bool decided_by(const RunRecord& record, TlcModule module) {
  return std::any_of(record.checks.begin(), record.checks.end(), [&](const CheckVerdict& verdict) {
    // The outcome is tested before the index: a check stopped at another carries decided_by 0 as a
    // filler, which would otherwise point at the first TLC run.
    return verdict.outcome == CheckOutcome::Broken && verdict.decided_by < record.tlc_runs.size() &&
           record.tlc_runs[verdict.decided_by].module == module;
  });
}

std::optional<TlcModule> deciding_replay(const RunRecord& record) {
  // The narrower replay is asked first; symmetric replays are not considered.
  for (TlcModule module : {TlcModule::Replay, TlcModule::WideReplay})
    if (decided_by(record, module)) return module;
  return std::nullopt;
}

bool replay_found_none(const TlcCheckRun* replay) {
  // A null replay gives false. A replay cut short proves nothing, whatever its result says.
  return replay && !replay->tlc.stopped && !replay->tlc.timed_out &&
         (replay->result == TlcResult::Ok || replay->result == TlcResult::NoStart);
}

std::string file_name(const TlaFilePair& files) { return display_path(files.module.filename()); }

std::vector<std::string> replays_that_held(const VerifyReport& report, size_t r, const RunRecord& record) {
  std::vector<std::string> held;
  for (const TlcCheckRun& tlc : record.tlc_runs)
    if (is_replay(tlc.module) && tlc.module != TlcModule::SymmetricReplay && replay_found_none(&tlc))
      held.push_back(file_name(report.files[r].of(tlc.module)));
  return held;
}

std::optional<std::string> symmetric_fallback(const VerifyReport& report, size_t r) {
  // A timeout is no failure here, since it settles the checks without the own module. Needs the
  // records set.
  for (const TlcCheckRun& tlc : report.records->runs[r].tlc_runs)
    if (tlc.module == TlcModule::Symmetric && !tlc.tlc.stopped && !tlc.tlc.timed_out &&
        tlc.result == TlcResult::ToolError)
      return fmt::format("note: TLC failed on {}, the run's module with rows alike, so its own module ({}) decided the run",
                         file_name(*report.files[r].symmetric), file_name(report.files[r].own));
  return std::nullopt;
}

std::string first_counterexample(const VerifyReport& report) {
  // The records are null while runs are under way, so they are tested before the index in them.
  return report.records && report.records->first_counterexample
             ? "a counterexample in " + file_name(report.files[*report.records->first_counterexample].own)
             : "a counterexample elsewhere";
}

}  // namespace trovlet
