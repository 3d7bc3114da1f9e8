#pragma once
// How `verify` plans its runs of TLC. The export hands on the runs (each a
// form of the model, cut to the cone of its checks, some with a looser
// module to try first); the plan orders them, smallest first, and says
// which checks a configuration asks TLC for.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "emit/tla/tla_export.h"

namespace trovlet {

// The order the runs start in: by the estimated states of the module each
// starts by (its looser one, where it has one), the smallest first, in
// export order where they are equal.
std::vector<size_t> smallest_first(const std::vector<TlaRunExport>& runs);

// `cfg` without the INVARIANT and PROPERTY lines of the run's checks that
// are not `kept` (indexes into run.checks); every other line stays.
std::string config_checking(std::string_view cfg, const TlaRunExport& run, const std::vector<size_t>& kept);

}  // namespace trovlet
