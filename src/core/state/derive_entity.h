#pragma once
// One entity's analysis: its axes, its transition steps, the exploration of
// its patterns and the check of its single-entity rules.

#include "core/state/pattern_exploration.h"
#include "core/state/state_index.h"
#include "core/state/state_result.h"

namespace trovlet {

// Findings come in this order: undriven comparisons, transition-step
// findings, no creation path, cap reached, unreachable variants, then the
// rule findings. `outcome` (optional) receives the exploration's outcome.
StatePatternResult derive_entity_patterns(const StateContext& context, EntityKey entity,
                                          const ExplorationLimits& limits, ExplorationOutcome* outcome = nullptr);

}  // namespace trovlet
