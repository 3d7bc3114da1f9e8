#pragma once
// The TLA+ module text of a finished TlaModel: header, export warnings,
// constants, variables, TypeOK, Init, the actions with their frame
// conditions, Next, Spec, the safety definitions, the properties and the
// theorem, always in this order.

#include <string>
#include <string_view>
#include <vector>

#include "emit/tla/tla_model.h"

namespace trovlet {

std::string render_tla_module(std::string_view module_name, const TlaModel& model,
                              const std::vector<std::string>& warnings);

// Appends the frame line of an action: nothing for no name, "UNCHANGED x"
// for one, "UNCHANGED <<x, y>>" for more, after `indent` and "/\ ".
void tla_unchanged_clause(std::string& out, const std::vector<std::string>& names, std::string_view indent);

}  // namespace trovlet
