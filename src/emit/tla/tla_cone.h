#pragma once
// The cone of influence of a module: the variables that what TLC checks
// reads, directly or through the steps that change what it reads. `verify`
// gives TLC only those; every other variable, and every action that changes
// none of them, leaves the module. The module a user exports keeps them.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "emit/tla/tla_model.h"
#include "emit/tla/tla_text.h"

namespace trovlet {

// The variables the pass may keep or leave out, in module order: the
// entities', the relations', with `renewal_flags` the entities' renewal
// flags, and the clock `now` where the model has one.
std::vector<std::string> tla_cone_variables(const TlaModel& model, bool renewal_flags = false);

// What the cuts share:
// - what an action leaves alone, as the renderer writes its frame: a step
//   (`own` none) names it all but the clock; an action of one entity its
//   own variables, and leaves alone every other one (and renewal flag) it
//   does not write outside; no action but TickNow moves the clock;
// - what the module checks and the watches those read, with the variables
//   the watches are set from: the roots of a cone;
// - `model` with the actions `keep` marks only (entity actions in entity
//   order, then the steps).
tla_text::Names tla_frame(const TlaModel& model, const TlaEntity* own, const TlaAction& action);
std::vector<const std::string*> tla_root_texts(const TlaModel& model);
void tla_keep_actions(TlaModel& model, const std::vector<char>& keep);

// Drops from `model` the variables outside its cone of influence (the clock
// among them, with TickNow), with the conjuncts that only give them values,
// also within one way of a choice, and the actions that change nothing
// else, and returns the names dropped (in module order). Leaves the model
// as it is, and returns none, where it cannot show the smaller module to
// have exactly the runs of the whole one up to stuttering: where a conjunct
// has a shape it does not know. Under weak fairness it cuts by use case
// (reduce_tla_to_fair_cone).
std::vector<std::string> reduce_tla_to_cone(TlaModel& model);

// Takes the variables `gone` names out of `model`: out of its entities
// (with their starting values and renewal flags) and relations, out of
// the actions' frames and lists of what they write outside, and the clock
// with TickNow. Which actions stay, and their conjuncts, are the caller's.
void tla_drop_variables(TlaModel& model, const tla_text::Names& gone);

// Whether some text a cut module keeps (a check, a guard or new value, a
// starting value, a relation's distinctness, a watch) still names one of
// `gone`, out of `variables`: then the cut cannot stand, and the whole
// module stays.
bool tla_still_reads(const TlaModel& model, const tla_text::Names& variables, const tla_text::Names& gone);

// Whether what TLC checks in `model` reads no variable, watch or action: a
// rule folded to a constant, which any module decides.
bool tla_checks_read_nothing(const TlaModel& model);

// Of each variable some step writes (outside the frame of an action; the
// clock by TickNow), the values the steps give it: the literals they
// write, or none where some step gives it another value. A variable not
// listed keeps its starting value.
std::map<std::string, std::optional<tla_text::Names>, std::less<>> tla_written_values(const TlaModel& model);
// The same under weak fairness of each use case (TlaModel::needs_fairness):
// a use case is kept whole, with every variable its actions write, or not
// at all, and the fairness of the use cases kept is the cut module's.
std::vector<std::string> reduce_tla_to_fair_cone(TlaModel& model);

// A looser module than `cut` (a run's module, cut to its cone) for TLC to
// try first: it keeps what the checks read, the rows' own lifecycles and
// the use cases a property waits for, and leaves out what steps read of
// other rows, those steps then running whatever it holds, their use cases
// not forced. What holds in it holds in `cut`; a counterexample in it says
// nothing. None where it would keep every variable of `cut`, or some text
// it keeps would still read one it leaves out.
std::optional<TlaModel> tla_loose_form(const TlaModel& cut);

}  // namespace trovlet
