#pragma once
// The state-pattern analysis of a whole model: every entity's patterns and
// findings, then the rules that span entities or use cases (multi-entity
// constraints, after(...) assertions, to-many quantifiers), whose findings
// join the results of the entities they concern.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/model/model.h"
#include "core/state/state_result.h"
#include "support/error.h"

namespace trovlet {

// One result per entity, sorted by entity id (bytes). With BUC ids only the
// use cases in their scope drive the patterns. Never fails; a cap far above
// what memory holds is the caller's to refuse (see the form below).
std::vector<StatePatternResult> analyze_state_patterns(const Model& model, const std::vector<std::string>& buc_ids,
                                                       uint64_t max_patterns);

// The same, but the pattern storage of one entity may not outgrow
// `memory_budget` bytes: an exploration that would fails with an error
// naming the entity, instead of exhausting the machine's memory.
Result<std::vector<StatePatternResult>> analyze_state_patterns_within(const Model& model,
                                                                      const std::vector<std::string>& buc_ids,
                                                                      uint64_t max_patterns, uint64_t memory_budget);

// Half the machine's physical memory, or half of what a limit set on the
// process leaves it when that is less: the budget for caps a user chose.
uint64_t default_state_memory_budget();

// The events the use case raises: raises(usecase, event).
std::unordered_set<EventKey> events_raised_by(const Model& model, UseCaseKey usecase);

}  // namespace trovlet
