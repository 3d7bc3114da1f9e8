#pragma once
// Pattern exploration: the reachable abstract patterns of one entity,
// breadth first from its creation steps (or its column defaults) along its
// transition steps, until nothing new comes up or the cap stops growth.

#include <cstdint>
#include <vector>

#include "core/state/state_index.h"
#include "core/state/transition_steps.h"

namespace trovlet {

// Adds the comparison effects of the entity to the steps: each effect's
// pair is assigned by every step of its use cases, or by a new update step.
void add_comparison_effect_steps(const StateContext& context, EntityKey entity, const std::vector<StateAxis>& axes,
                                 std::vector<TransitionStep>& steps);

struct ExplorationLimits {
  uint64_t cap = 256;
  // Pattern storage the exploration may take; past it, it stops and says so.
  uint64_t memory_budget = UINT64_MAX;
};

struct ExplorationOutcome {
  bool truncated = false;
  bool no_creation_path = false;
  // Stopped because the patterns would outgrow the memory budget.
  bool over_budget = false;
};

// Fills result.patterns and result.store from result.axes (set by the
// caller), appends the comparison-effect steps to `steps`, and appends the
// NoCreationPath, PatternCapReached and UnreachableVariant findings to
// result.diagnostics.
ExplorationOutcome explore_patterns(const StateContext& context, EntityKey entity, std::vector<TransitionStep>& steps,
                                    const ExplorationLimits& limits, StatePatternResult& result);

// The saturating product of the axes' domain sizes.
uint64_t pattern_bound(const std::vector<StateAxis>& axes);

}  // namespace trovlet
