#pragma once
// build_tla_model: the TlaModel of a resolved model: which entities become
// state, which columns are integer axes, the binders, the owner functions,
// the cross-entity definitions and the properties, with the warnings for
// everything that cannot be said in TLA+.

#include <string>
#include <vector>

#include "core/model/model.h"
#include "core/state/entity_lifecycle.h"
#include "emit/tla/tla_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// `lifecycles` as entity_lifecycles gives them, sorted by entity id.
TlaModel build_tla_model(const Model& model, const std::vector<EntityLifecycle>& lifecycles, bool include_data_axes,
                         std::vector<std::string>& warnings);

// The integer axes of the model: the columns its integer effects, numeric
// comparisons and clock comparisons make Int variables.
IntegerAxes tla_integer_axes(const Model& model, const std::vector<EntityLifecycle>& lifecycles);

}  // namespace trovlet
