#pragma once
// The single-entity rules held against an entity's reachable patterns:
// forbidden, invariant, required and exclusive, one finding per violating
// pattern with that pattern as witness.

#include <cstdint>
#include <string>
#include <vector>

#include "core/state/state_index.h"
#include "core/state/state_result.h"

namespace trovlet {

// "{column}={value}" per value atom, then "{comparison}=true" per
// comparison, joined with " AND "; the empty text for an empty side.
std::string condition_pair_texts(const std::vector<ValueAtom>& atoms, const std::vector<ComparisonProposition>& comparisons);

// Appends the rule findings of the entity to result.diagnostics. One finding
// a pattern can outgrow memory as the patterns do: the result, findings
// included, may hold `memory_budget` bytes, and false is returned as soon as
// it would hold more.
bool check_single_entity_rules(const StateContext& context, EntityKey entity, StatePatternResult& result,
                               uint64_t memory_budget = UINT64_MAX);

}  // namespace trovlet
