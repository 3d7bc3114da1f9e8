#pragma once
// How `verify` plans its runs of TLC. The export hands on the runs (each a
// form of the model, cut to the cone of its checks, some with a looser
// module to try first); the plan orders them, smallest first, says how many
// go to TLC at once and with how many workers each, and which checks a
// configuration asks TLC for.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/model.h"
#include "emit/tla/tla_export.h"
#include "support/error.h"

namespace trovlet {

// The export `verify` checks, named as --out asks: TLC gets only what the
// rules and properties read, the same verdict on a smaller module, and on
// a large one each rule on the module of its own cone, those of several at
// once. With `sources`, the warnings name each rule as written.
// `symmetric_above`, where given, stands for the threshold of the runs
// that have a symmetric module (TlaEmitter::symmetric_above).
TlaExport export_runs(const Model& model, const std::optional<std::filesystem::path>& out,
                      const std::vector<SourceFile>* sources = nullptr,
                      std::optional<double> symmetric_above = std::nullopt);

// TROVLET_SYMMETRY_ABOVE, a knob of the tests: a whole number of states
// above which a run has a symmetric module, 0 for every run that can have
// one. None where it is unset or empty; else "TROVLET_SYMMETRY_ABOVE must
// be a whole number of states, not `{}`".
Result<std::optional<double>> symmetric_above_from_environment();

// The runs TLC checks at once: as many as asked (more than there are rules
// gains nothing; a count beyond any machine is read as 256), else one per
// core the process may use.
size_t jobs_to_use(std::optional<uint64_t> asked);

// TLC's own workers in each run: the jobs where one large module is the only
// run; one where a small one is done before more threads would pay, or where
// the runs share the jobs.
unsigned tlc_workers(const TlaExport& exported, size_t jobs);

// The order the runs start in: by the estimated states of the module each
// starts by (its looser one, where it has one), the smallest first, in
// export order where they are equal.
std::vector<size_t> smallest_first(const std::vector<TlaRunExport>& runs);

// `cfg` without the INVARIANT and PROPERTY lines of the run's checks that
// are not `kept` (indexes into run.checks); every other line stays.
std::string config_checking(std::string_view cfg, const TlaRunExport& run, const std::vector<size_t>& kept);

}  // namespace trovlet
