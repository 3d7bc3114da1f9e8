#pragma once
// The consistency checks: the warnings of a model that builds without
// errors, gathered from every stage in a fixed order. `check` prints them;
// the model review turns them into findings.

#include <string>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"

namespace trovlet::access {

// Permissions, API usage, ownership and system boundaries, separate writes,
// events: each stage's warnings appended as they come.
Diagnostics consistency_checks(const Model& model);

// The same warnings as `check` prints them: each message with its hint
// line, without location or severity.
std::vector<std::string> consistency_warning_texts(const Model& model);

}  // namespace trovlet::access
