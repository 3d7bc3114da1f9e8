#pragma once
// The abstract state axes of one entity: its Bool, Enum and nullable
// columns, then one axis per distinct comparison its rules and comparison
// effects use; and the check that every comparison a rule reads is driven
// by some comparison effect.

#include <vector>

#include "core/state/state_index.h"
#include "core/state/state_result.h"

namespace trovlet {

// The axes in axis order. Appends one UndrivenComparison per (comparison,
// usage) that no comparison effect of the entity drives.
std::vector<StateAxis> entity_axes(const StateContext& context, EntityKey entity, std::vector<StateFinding>& findings);

}  // namespace trovlet
