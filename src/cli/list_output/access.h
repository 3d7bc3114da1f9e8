#pragma once
// The access table lists: permission callables, the actor permission audit
// and the business input candidates, one row per record of their analysis,
// in the analysis's order.

#include <string>
#include <vector>

#include "cli/args/value_enums.h"
#include "cli/list_output/render.h"
#include "core/access/business_inputs.h"
#include "core/access/permission_audit.h"
#include "core/access/permission_paths.h"

namespace trovlet {

std::string list_permission_callables(const Model& model, ListFormat format);
std::string list_actor_permission_audit(const Model& model, ListFormat format);
std::string list_business_inputs(const Model& model, ListFormat format);

// One row of 5, 9 and 7 cells per record.
ListRows permission_callables_rows(const Model& model, const std::vector<access::PermissionCallables>& records);
ListRows actor_permission_audit_rows(const Model& model, const std::vector<access::ActorPermissionAuditRow>& records);
ListRows business_input_rows(const Model& model, const std::vector<access::BusinessInputCandidate>& records);

// The texts sorted bytewise, each once, joined by "|".
std::string join_ids(std::vector<std::string> texts);

}  // namespace trovlet
