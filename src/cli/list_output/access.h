#pragma once
// The access table lists: permission callables, the actor permission audit
// and the business input candidates, one row per record of their analysis,
// in the analysis's order. Their rows, id lists and use case->API pairs name
// elements as the `csv` tables do: where modules share an id, the later
// elements go by "{id}_2", ..., so that two elements never read as one.
// Each returns a warning per element it wrote under another name.

#include <string>
#include <vector>

#include "cli/args/value_enums.h"
#include "cli/list_output/render.h"
#include "core/access/business_inputs.h"
#include "emit/element_names.h"

namespace trovlet {

std::vector<std::string> list_permission_callables(const Model& model, ListFormat format, TextSink& out);
std::vector<std::string> list_actor_permission_audit(const Model& model, ListFormat format, TextSink& out);
std::vector<std::string> list_business_inputs(const Model& model, ListFormat format, TextSink& out);

// actor, BUC (empty without one), use case, source (the API, else the use
// case; an API named like the use case as "api::{name}"), entity, column,
// operation.
ListRow business_input_row(ElementNames& names, const access::BusinessInputCandidate& record);

}  // namespace trovlet
