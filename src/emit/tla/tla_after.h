#pragma once
// After-assertions: each `after(usecase).assert(...)` becomes an action
// property: whenever a transition the use case sets off is taken, the
// asserted primed values hold.

#include <vector>

#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// One property per after-assertion that maps, in table order; the others
// become fatal warnings.
std::vector<TlaProperty> tla_after_asserts(const TlaBuildContext& context, const std::vector<TlaEntity>& entities);

}  // namespace trovlet
