#pragma once
// The symmetric form of a run's module: the rows of each entity it holds in
// two are model values that TLC may take for one another (its SYMMETRY), so
// that it explores one state of each set of states that differ only by
// which row of such an entity is which. Two such states have the same
// futures and break the same rules, as long as the module reads those rows
// only by equality and membership: no order, no arithmetic, no row read by
// its number, no CHOOSE, a start and steps that treat every row alike.
//
// The run's own module makes rows in turn (the slot before a new row's is
// made); the symmetric form does not, so that a row may be made in any
// free slot. Every run of the own module, its rows named by the model
// values, is one of the symmetric form, which is symmetric: where TLC finds
// no counterexample there, the own module has none. A counterexample there
// may make rows in another order than the own module would; it is held to
// the own module, up to which row is which, before it is anyone's answer
// (tlc_replay.h).
//
// TLC checks invariants and properties of steps soundly under SYMMETRY, not
// those over whole runs: weak fairness per row, an `eventually` or
// `leads_to`, may be missed. Only a run with none of those has this form.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emit/tla/tla_model.h"

namespace trovlet {

struct TlaSymmetricRun {
  std::string module_name;  // `{run's module name}_symmetric`
  std::string module;
  std::string cfg;
  // The entities whose rows are alike, in entity order, with the model
  // values of their rows.
  std::vector<TlaRowValues> rows;
};

// The symmetric form of a run whose own module, rendered from `run`, is
// `own_module` under `own_cfg`: over each entity held in two rows whose rows
// the form writes only as alike (tla_row_order.h). None where the run
// checks an `eventually` or `leads_to` (under weak fairness, or with a
// watch), or holds no entity in two rows, or where the form would tell
// every such entity's rows apart.
std::optional<TlaSymmetricRun> tla_symmetric_run(const TlaModel& run, std::string_view module_name,
                                                 std::string_view own_module, std::string_view own_cfg,
                                                 const std::vector<std::string>& warnings);

// `text` without the creation order of the rows whose made flag is `made`
// (tla_creation_order_guard, over any bound variable): each written TRUE.
std::string tla_without_creation_order(std::string_view text, std::string_view made);

}  // namespace trovlet
