#pragma once
// Where the module and `states` start a row apart: a nullable Enum or Bool
// column without a default starts null in the module, a value of its own,
// and at a value in the state analysis, which holds no null for it.

#include <vector>

#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// A warning per column of TlaEntity::starts_null that a rule, assertion or
// property reads: the column, the two starts, the readers as written, and
// what to write to make the starts agree. Nothing where none reads it: the
// two then answer alike.
void tla_warn_null_starts(const TlaBuildContext& context, const std::vector<TlaEntity>& entities);

}  // namespace trovlet
