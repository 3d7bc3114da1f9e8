#pragma once
// The table report of `states`: per entity its axes, a table of its
// reachable patterns, the pattern count against the theoretical bound, and
// its findings.

#include <string>
#include <vector>

#include "core/state/state_result.h"

namespace trovlet {

// One block per result, in order, each ending with an empty line; the empty
// text for no results. An entity without axes gets a short block that lists
// no findings.
std::string states_table_text(const std::vector<StatePatternResult>& results);

}  // namespace trovlet
