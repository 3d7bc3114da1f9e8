#pragma once
// `verify`'s runs: each rule, assertion and property checked on the smallest
// module that decides it. The checks whose cones of influence coincide share
// a module, cut from the whole one by the cone pass (tla_cone.h), so that
// TLC explores the product of what one rule reads rather than of what all of
// them read.

#include <string>
#include <vector>

#include "emit/tla/tla_model.h"

namespace trovlet {

// The modules of the checks of `whole` (a module built for every check and
// not reduced), one per set of checks whose cones coincide, each reduced to
// its cone and holding only its own checks, in module order of their first
// checks. Properties under weak fairness are not reduced (tla_cone.h), so
// they share the whole module, each a run of its own, since TLC does not
// say which of several it found broken. A safety rule's run has no
// fairness: weak fairness leaves every finite run possible, so no rule that
// a state or a step breaks holds in one module and not in the other.
std::vector<TlaModel> tla_split_by_cone(const TlaModel& whole);

// The names TLC may give a check of the module: each definition of Safety
// and each property, with the parts it is made of; in module order.
struct TlaCheckName {
  std::string name;
  std::vector<std::string> parts;
  std::optional<RuleRef> rule;
  // A contradicted after-assertion's TlaProperty::contradicted_by.
  std::string contradicted_by = {};
  // An after-assertion's TlaProperty::asks_nothing_of.
  std::string asks_nothing_of = {};
  // A property's TlaProperty::renewed.
  TlaRenewedRows renewed = {};
};
std::vector<TlaCheckName> tla_check_names(const TlaModel& model);

// The run of a module small enough to be one run (`whole`, not reduced),
// cut to its cone; but each after-assertion a step of its use case
// contradicts is a run of its own, so that its foreseen counterexample
// stops no other check. In module order of their first checks.
std::vector<TlaModel> tla_one_run(const TlaModel& whole);
// Some after-assertion of the module is contradicted by a step of its use case.
bool tla_has_contradicted_asserts(const TlaModel& model);

// A bound on the states of the module: the product of its variables' domain
// sizes (a set it cannot count counts as 16). Whether splitting pays: a
// small module costs TLC less than starting another Java.
double tla_state_bound(const TlaModel& model);

}  // namespace trovlet
