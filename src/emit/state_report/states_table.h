#pragma once
// The table report of `states`: per entity its axes, a table of its
// reachable patterns, the pattern count against the theoretical bound, and
// its findings.

#include <string>
#include <vector>

#include "core/state/state_result.h"
#include "support/text_sink.h"

namespace trovlet {

// One block per result, in order, each ending with an empty line; the empty
// text for no results. An entity without axes gets a short block that lists
// no findings.
// Written into the sink as it is made: rows are not held.
void write_states_table(TextSink& sink, const std::vector<StatePatternResult>& results);
std::string states_table_text(const std::vector<StatePatternResult>& results);

}  // namespace trovlet
