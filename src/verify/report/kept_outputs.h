#pragma once
// What `verify` keeps of each TLC run beside the module it checked: TLC's
// whole output, and lines of ours that say where TLC was stopped or never
// ran, what a later TLC run on the module checked, and what decided the
// run.

#include <cstddef>
#include <optional>
#include <string>

#include "support/error.h"
#include "support/output_streams.h"
#include "verify/report/verify_report.h"

namespace trovlet {

// What the kept file of run `r`'s own module holds below its first line:
// TLC's output of each of its TLC runs on it, each after the first under a
// line of ours that says what it checked, and lines of ours where TLC was
// stopped or never ran, and what decided the run where its looser module
// came first.
std::string own_module_output(const VerifyReport& report, size_t r, const RunRecord& record);

// What the kept file of run `r`'s looser module holds below its first
// line: TLC's output on it, and what became of it. Empty where TLC did not
// run on it.
std::string loose_module_output(const VerifyReport& report, size_t r, const RunRecord& record);

// What the kept file of run `r`'s replay on `module` holds below its first
// line. Empty where TLC did not run on it.
std::string replay_module_output(const VerifyReport& report, size_t r, const RunRecord& record, TlcModule module);

// What the kept file of run `r`'s symmetric module holds below its first
// line: TLC's output of each of its TLC runs on it, as of the own module,
// and what became of a counterexample there. Empty where TLC did not run
// on it.
std::string symmetric_module_output(const VerifyReport& report, size_t r, const RunRecord& record);

// What the kept file of the run's `replay`th replay of its symmetric
// module's counterexamples holds below its first line. Empty where TLC did
// not run on it.
std::string symmetric_replay_output(const VerifyReport& report, const RunRecord& record, size_t replay);

// Keeps TLC's output on each module of run `r` beside it (keep_tlc_output),
// and notes in `files` where each is. A file not kept is told as a warning
// where the verdict failed (`failed`); the first such error goes to
// `not_kept`.
void keep_run_outputs(const VerifyReport& report, size_t r, const RunRecord& record, bool failed, RunFiles& files,
                      std::optional<Error>& not_kept, OutputStreams& output);

}  // namespace trovlet
