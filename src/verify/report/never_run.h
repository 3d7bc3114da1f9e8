#pragma once
// After an OK, the use cases TLC never saw run, each warned of: the OK
// holds of the runs TLC saw, and no rule was checked against theirs.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "emit/tla/tla_export.h"
#include "support/output_streams.h"
#include "verify/read/tlc_coverage.h"
#include "verify/run/check_runs.h"

namespace trovlet {

// The use cases the run's module holds steps of that TLC took no step of
// in `tlc`, one of its TLC runs, where that one went through every state of
// the run's own module, or of its symmetric module in its place, and
// printed the actions that took a step; none where
// what ran is not known: a run cut short (at a counterexample, at the time
// limit, or failed), a looser module or a replay, which may take steps the
// model never does, or no coverage printed.
std::optional<std::vector<std::string>> usecases_never_run_in(const TlaRunExport& run, const TlcCheckRun& tlc);

// Each use case that some run holds steps of and no such run took a step
// of, as a warning on `output`. A run that dropped a use case's actions
// says nothing of it, and neither does one decided by its looser module,
// which may take steps the model never does: a use case held only by those
// is looked for in random runs of the whole module (`random_runs`, called
// only then: random_run_coverage, or what it found beside the last runs),
// and where none takes a step of it, whether it runs is not known. Where a
// run's output holds no coverage, that is the one warning.
void report_usecases_never_run(const TlaExport& exported, const std::vector<RunRecord>& records,
                               const std::function<std::optional<TlcCoverage>()>& random_runs,
                               OutputStreams& output);

}  // namespace trovlet
