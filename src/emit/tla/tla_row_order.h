#pragma once
// Whether a module, as written, tells the rows of an entity apart: reads
// one by its number, orders rows, computes with them, picks one by CHOOSE
// or takes a row of one entity for a row of another. The symmetric form of
// a run (tla_symmetry.h) is given to TLC only where none of that is
// written: TLC's reduction is sound only where every row of such an entity
// could take the place of another. A check of the text the export writes,
// behind the build that writes rows only as alike: it looks for what a
// module of ours could hold, not at every TLA+ formula.

#include <set>
#include <string>
#include <string_view>

#include "emit/tla/tla_model.h"

namespace trovlet {

// The id sets of `model` (as TlaEntity::id_set) whose rows `module` tells
// apart, of those in `alike`, the rows it would have TLC take as alike:
//   - a row, a bound variable of its id set or the value of a relation to
//     it, beside an order or arithmetic (`<`, `-`, `..`), or compared with a
//     number other than 0, "no row";
//   - a row of one entity compared with a row of another (two numbers that
//     may be equal, and two model values that are not);
//   - a variable over its rows applied to a number (`Order_status[1]`);
// and every one of them where it holds a CHOOSE, or reads InstanceCount
// elsewhere than in an id set's definition. A bound variable counts as a
// row within the definition that binds it.
std::set<std::string> tla_rows_told_apart(std::string_view module, const TlaModel& model,
                                          const std::set<std::string>& alike);

}  // namespace trovlet
