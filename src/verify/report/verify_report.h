#pragma once
// What `verify`'s report speaks of: the rules as written, the export's
// runs, where their files are, TLC's time limit and, once every run has
// ended, what became of each (RunRecords); and the questions the report's
// texts ask of a run's record.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/load/loaded_sources.h"
#include "core/model/model.h"
#include "emit/tla/tla_export.h"
#include "verify/run/check_runs.h"
#include "verify/work_files.h"

namespace trovlet {

struct VerifyReport {
  const Model& model;
  const std::vector<SourceFile>& sources;
  const TlaExport& exported;
  // As the export's runs; a run's replays are added as its files are kept.
  const std::vector<RunFiles>& files;
  std::chrono::seconds time_limit;
  // None while the runs are under way.
  const RunRecords* records = nullptr;
};

// Whether the run has a counterexample: a check it found broken, or a
// break it could not tie to a check.
bool has_counterexample(const RunRecord& record);

// The first TLC run of the record on `module`.
const TlcCheckRun* first_of(const RunRecord& record, TlcModule module);

// Whether a check of the run is broken by a TLC run on that module.
bool decided_by(const RunRecord& record, TlcModule module);

// The replay whose counterexample broke a check of the run, if one did.
std::optional<TlcModule> deciding_replay(const RunRecord& record);

// The replay went to its end and found no run of the model that follows
// the trace: none breaks the rule, or none starts where the trace does.
bool replay_found_none(const TlcCheckRun* replay);

// A file by its name alone: the kept files hold no path of the user's.
std::string file_name(const TlaFilePair& files);

// The files of the replays of the looser module's counterexample of run
// `r` that TLC went through to the end without a counterexample, in the
// order they ran.
std::vector<std::string> replays_that_held(const VerifyReport& report, size_t r, const RunRecord& record);

// Where TLC failed on run `r`'s symmetric module and its own module
// decided in its place, the note that says so.
std::optional<std::string> symmetric_fallback(const VerifyReport& report, size_t r);

// The counterexample that ended the runs, by its module's file name: "a
// counterexample in {file}", or "a counterexample elsewhere" while it is
// not known.
std::string first_counterexample(const VerifyReport& report);

}  // namespace trovlet
