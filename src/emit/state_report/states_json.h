#pragma once
// The JSON report of `states`: an array of one object per entity with its
// axes, patterns, counts, flags and finding texts.

#include <string>
#include <vector>

#include "core/state/state_result.h"
#include "support/text_sink.h"

namespace trovlet {

// The array of one object per result, {"axes", "diagnostics", "entity_id",
// "entity_label", "no_creation_path", "patterns", "reachable", "truncated"},
// as a JSON document: two-space indentation, members in key byte order, one
// final line feed. Written into the sink as it is made: patterns are not held.
void write_states_json(TextSink& sink, const std::vector<StatePatternResult>& results);
std::string states_json_text(const std::vector<StatePatternResult>& results);

}  // namespace trovlet
