#pragma once
// The cone of influence of a module: the variables that what TLC checks
// reads, directly or through the steps that change what it reads. `verify`
// gives TLC only those; every other variable, and every action that changes
// none of them, leaves the module. The module a user exports keeps them.

#include <string>
#include <vector>

#include "emit/tla/tla_model.h"

namespace trovlet {

// Drops from `model` the variables outside its cone of influence, with the
// conjuncts that only give them values and the actions that change nothing
// else, and returns the names dropped (in module order). Leaves the model
// as it is, and returns none, where it cannot show the smaller module to
// have exactly the runs of the whole one up to stuttering: where a conjunct
// has a shape it does not know. Under weak fairness it cuts by use case
// (reduce_tla_to_fair_cone).
std::vector<std::string> reduce_tla_to_cone(TlaModel& model);

// The same under weak fairness of each use case (TlaModel::needs_fairness):
// a use case is kept whole, with every variable its actions write, or not
// at all, and the fairness of the use cases kept is the cut module's.
std::vector<std::string> reduce_tla_to_fair_cone(TlaModel& model);

}  // namespace trovlet
