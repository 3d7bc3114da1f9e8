#include "verify/verify.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "support/tool_limits.h"
#include "verify/plan/run_plan.h"
#include "verify/report/failure.h"
#include "verify/report/kept_outputs.h"
#include "verify/report/never_run.h"
#include "verify/report/verdicts.h"
#include "verify/report/verify_report.h"
#include "verify/run/check_runs.h"
#include "verify/run/random_runs.h"
#include "verify/run/tlc_process.h"
#include "verify/tla_files.h"
#include "verify/work_files.h"

namespace trovlet {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTlcNotFound =
    "TLC not found on PATH (tried `tlc`, `tlc2`)\nInstall the TLA+ tools and ensure `tlc` is available, or use "
    "`trovlet export --kind tla` to generate the spec without running TLC.";

constexpr std::string_view kFairnessNote =
    "note: eventually and leads_to hold only under weak fairness of each use case on each row: one whose step stays "
    "possible on a row is taken on it in the end, and time goes on while it can\n";

// One `verify` once its modules are written: TLC on every run, the files of
// each run kept beside its module, and the answer.
class Verification {
 public:
  Verification(const Model& model, const std::vector<SourceFile>& sources, const TlaExport& exported, WorkPlace place,
               std::vector<RunFiles> files, std::chrono::seconds time_limit, OutputStreams& output)
      : place_(std::move(place)),
        files_(std::move(files)),
        report_{model, sources, exported, files_, time_limit},
        printed_(exported.runs.size(), false),
        output_(output) {}
  // The report holds the files by reference.
  Verification(const Verification&) = delete;
  Verification& operator=(const Verification&) = delete;

  // Every run checked as the plan says. Under --all-rules each
  // counterexample is printed as its run ends: the runs left may take long.
  // Where a use case may be held only by runs their looser modules decide,
  // the random runs that look for its steps after an OK start beside the
  // last runs, on a job of their own, rather than after them: they decide
  // no rule, and would otherwise lengthen every such answer by a run of
  // their own. Not where one large run takes every job as TLC's workers.
  Result<RunRecords> check(RunPlan plan) {
    const std::vector<TlaRunExport>& runs = report_.exported.runs;
    if (plan.workers == 1 && std::any_of(runs.begin(), runs.end(), [](const TlaRunExport& run) { return run.loose; }))
      plan.beside_last_runs = [this, tlc = plan.tlc](const StopRequest& stop) {
        std::optional<TlcCoverage> found = random_run_coverage(report_.exported, tlc, report_.time_limit, &stop);
        if (!stop.requested()) random_found_ = std::move(found);
      };
    std::optional<Error> stream_failure;
    if (plan.all_rules)
      plan.run_ended = [&](size_t r, const RunRecord& record) {
        if (!has_counterexample(record) || stream_failure) return;
        if (Status kept = keep_run(r, record, true); !kept) {
          stream_failure = std::move(kept).error();
          return;
        }
        const std::vector<std::string> blocks = counterexamples(report_, r, record);
        if (blocks.empty()) return;
        printed_[r] = true;
        output_.err(fmt::format("{}\n", fmt::join(blocks, "\n")));
      };
    Result<RunRecords> records = check_runs(report_.exported.runs, plan);
    if (!records) return std::move(records).error();
    if (stream_failure) return std::move(*stream_failure);
    return records;
  }

  // The answer, once every run has ended: each run's files kept where the
  // directory stays, then the result and the verdict per rule.
  Status answer(const RunRecords& records, const std::string& tlc, bool all_rules) {
    report_.records = &records;
    for (size_t r = 0; r < records.runs.size(); ++r)
      if (const std::optional<std::string> fallback = symmetric_fallback(report_, r)) output_.err(*fallback + "\n");
    const TlcResult result = verify_result(records);
    // After an ok result the directory made for the files goes, output and all.
    const bool keep = result != TlcResult::Ok || !place_.temporary;
    for (size_t r = 0; r < records.runs.size() && keep; ++r)
      if (!printed_[r])
        if (Status kept = keep_run(r, records.runs[r], result != TlcResult::Ok); !kept) return kept;
    switch (result) {
      case TlcResult::Counterexample:
        output_.err("tlc_result: counterexample\n");
        return Error(failure_text(report_, printed_, all_rules));
      case TlcResult::ToolError:
      case TlcResult::NoStart:
        output_.err("tlc_result: tool_error\n");
        return Error(failure_text(report_, printed_, all_rules));
      case TlcResult::Ok: break;
    }
    if (place_.temporary) {
      std::error_code ignored;
      fs::remove_all(place_.directory, ignored);
    }
    output_.out("tlc_result: ok\nTLC: OK\n" + verdict_lines(report_));
    report_usecases_never_run(
        report_.exported, records.runs,
        [&] { return random_found_ ? *random_found_ : random_run_coverage(report_.exported, tlc, report_.time_limit); },
        output_);
    // The verdict holds, but a file asked for is missing: no success.
    if (not_kept_) return std::move(*not_kept_).context("TLC's output not kept");
    return {};
  }

 private:
  // The files of a run that TLC wrote or decided: its replays, and TLC's
  // output on each module, kept beside them. A failed write is told beside
  // a failed verdict, and fails an ok one.
  Status keep_run(size_t r, const RunRecord& record, bool failed) {
    const fs::path beside = place_.files.module.parent_path();
    if (Status written = write_replay_modules(beside, record, files_[r], output_); !written) return written;
    keep_run_outputs(report_, r, record, failed, files_[r], not_kept_, output_);
    return {};
  }

  WorkPlace place_;
  std::vector<RunFiles> files_;
  VerifyReport report_;
  // The runs whose counterexamples were printed as they ended.
  std::vector<bool> printed_;
  // The first output not kept.
  std::optional<Error> not_kept_;
  // What the random runs found, where they ran beside the last runs and
  // were not stopped.
  std::optional<std::optional<TlcCoverage>> random_found_;
  OutputStreams& output_;
};

}  // namespace

Status verify_model(const Model& model, const std::vector<SourceFile>& sources, const VerifyRequest& request,
                    OutputStreams& output) {
  const size_t jobs = jobs_to_use(request.jobs);
  Result<std::optional<double>> symmetric_above = symmetric_above_from_environment();
  if (!symmetric_above) return std::move(symmetric_above).error();
  const TlaExport exported = export_runs(model, request.out, &sources, *symmetric_above);
  if (Status clean = report_export_warnings(exported, output); !clean) return clean;
  Result<std::chrono::seconds> time_limit = tlc_time_limit_from_environment();
  if (!time_limit) return std::move(time_limit).error();
  Result<WorkPlace> place = choose_work_place(request.out, exported.module_name);
  if (!place) return std::move(place).error();
  Result<std::vector<RunFiles>> files = write_run_modules(*place, exported, output);
  if (!files) return std::move(files).error();
  const std::optional<std::string> tlc = find_tlc();
  if (!tlc) return Error(std::string(kTlcNotFound));
  if (exported.assumes_fairness) output.err(kFairnessNote);
  Verification verification(model, sources, exported, std::move(place).value(), std::move(files).value(), *time_limit,
                            output);
  // TLC reads and writes in a directory of its own, not beside the files.
  const RunPlan plan{*tlc, *time_limit, jobs, tlc_workers(exported, jobs), request.all_rules};
  Result<RunRecords> records = verification.check(plan);
  if (!records) return std::move(records).error();
  return verification.answer(*records, *tlc, request.all_rules);
}

}  // namespace trovlet
