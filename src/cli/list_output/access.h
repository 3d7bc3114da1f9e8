#pragma once
// The access table lists: permission callables, the actor permission audit
// and the business input candidates, one row per record of their analysis,
// in the analysis's order.

#include <string>
#include <vector>

#include "cli/args/value_enums.h"
#include "cli/list_output/render.h"
#include "core/access/business_inputs.h"

namespace trovlet {

std::string list_permission_callables(const Model& model, ListFormat format);
std::string list_actor_permission_audit(const Model& model, ListFormat format);
std::string list_business_inputs(const Model& model, ListFormat format);

// actor, BUC (empty without one), use case, source (the API, else the use
// case), entity, column, operation.
ListRows business_input_rows(const Model& model, const std::vector<access::BusinessInputCandidate>& records);

}  // namespace trovlet
