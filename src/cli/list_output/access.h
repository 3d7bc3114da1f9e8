#pragma once
// The access table lists: permission callables, the actor permission audit
// and the business input candidates, one row per record of their analysis,
// in the analysis's order.

#include "cli/args/value_enums.h"
#include "cli/list_output/render.h"
#include "core/access/business_inputs.h"

namespace trovlet {

void list_permission_callables(const Model& model, ListFormat format, TextSink& out);
void list_actor_permission_audit(const Model& model, ListFormat format, TextSink& out);
void list_business_inputs(const Model& model, ListFormat format, TextSink& out);

// actor, BUC (empty without one), use case, source (the API, else the use
// case), entity, column, operation.
ListRow business_input_row(const Model& model, const access::BusinessInputCandidate& record);

}  // namespace trovlet
