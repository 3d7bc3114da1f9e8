#pragma once
// Foreign-key inference: a one-to-many or many-to-one relate gives the
// entity on the many side a column that refers to the primary key of the
// entity on the one side. Runs once, after every statement; from then on an
// inferred column is an ordinary column of its entity.

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"

namespace trovlet {

// Appends one column per qualifying relation, in relation order, or reports
// why it cannot (composite or missing key on the target, a column of that
// name already on the owner): a missing or composite key at the target
// entity, a conflicting column at the relate that would add it (at the
// owner entity where the relate's place is not known).
void infer_foreign_keys(Model& model, Diagnostics& diagnostics);

}  // namespace trovlet
