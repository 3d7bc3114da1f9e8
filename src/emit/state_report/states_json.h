#pragma once
// The JSON report of `states`: an array of one object per entity with its
// axes, patterns, counts, flags and finding texts.

#include <string>
#include <vector>

#include "core/state/state_result.h"
#include "support/json/json_value.h"

namespace trovlet {

// {"axes", "diagnostics", "entity_id", "entity_label", "no_creation_path",
// "patterns", "reachable", "truncated"} of one result.
JsonValue state_result_json(const StatePatternResult& result);

// The array of the results' objects as a JSON document: two-space
// indentation, members in key byte order, one final line feed.
std::string states_json_text(const std::vector<StatePatternResult>& results);

}  // namespace trovlet
