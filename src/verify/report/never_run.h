#pragma once
// After an OK, the use cases TLC never saw run, each warned of: the OK
// holds of the runs TLC saw, and no rule was checked against theirs.

#include <functional>
#include <optional>
#include <vector>

#include "emit/tla/tla_export.h"
#include "support/output_streams.h"
#include "verify/read/tlc_coverage.h"
#include "verify/run/check_runs.h"

namespace trovlet {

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
