#pragma once
// The state-derivation half of the `check` warnings: every finding of the
// state-pattern analysis, worded as one sentence about its entity.

#include <string>
#include <vector>

#include "core/model/model.h"
#include "core/state/state_finding.h"

namespace trovlet {

// The analysis runs over every entity with the cap `check` uses.
inline constexpr uint64_t kCheckPatternCap = 256;

// "state derivation for entity '{}': {}" per finding, entity by entity.
std::vector<std::string> collect_state_check_warnings(const Model& model);

// The sentence `check` words a finding in, with "; hint: {}" when it has one.
std::string state_check_sentence(const StateFinding& finding);

}  // namespace trovlet
