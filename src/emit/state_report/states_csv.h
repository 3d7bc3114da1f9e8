#pragma once
// The CSV report of `states`: one record per entity, pattern and axis.

#include <string>
#include <vector>

#include "core/state/state_result.h"
#include "support/text_sink.h"

namespace trovlet {

// The header "entity_id,entity_label,pattern_idx,column,value,is_initial,
// is_terminal,via", then for every result and pattern one record per axis
// in axis order, or one "(no axes)" record for an entity without axes. No
// finding is written. Written into the sink as it is made: records are not
// held.
void write_states_csv(TextSink& sink, const std::vector<StatePatternResult>& results);
std::string states_csv_text(const std::vector<StatePatternResult>& results);

}  // namespace trovlet
