#pragma once
// After-assertions: each `after(usecase).assert(...)` becomes a property:
// after every run of the use case (each action that is one), the asserted
// primed values hold; and where a run can change nothing, a step TLC never
// looks at, the asserted values hold in that state already.

#include <vector>

#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// One property per after-assertion that maps and asks something, in table
// order; those that ask nothing go to `asking_nothing`; the others become
// fatal warnings.
// `steps`: the use cases' runs that change several entities or columns.
std::vector<TlaProperty> tla_after_asserts(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                                           const std::vector<TlaAction>& steps,
                                           std::vector<TlaAssertAskingNothing>& asking_nothing);

}  // namespace trovlet
