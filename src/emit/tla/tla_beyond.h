#pragma once
// Rows made beyond those the module holds, and `has` and `none` over them.
// A run that makes a row where every row of its entity the module holds is
// made (`{UseCase}_{Entity}_full`) makes one the module does not hold, and
// the row of an owner entity that row belongs to may then stand with no
// held row related to it. Each such owner row holds a flag (TlaBeyondFlag),
// and a `has` or `none` over the member, read from the owner, asks nothing
// of a row whose flag is set.

#include <deque>
#include <vector>

#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_model.h"
#include "emit/tla/tla_ties.h"

namespace trovlet {

// The flags of the model's `has` and `none` from an owner O over a member M
// through an N:1, 1:N or 1:1 (the relation the rule reads, M holding the
// foreign key), where a run that changes more makes rows of M, and so may
// make them beyond those held. The deletions of O's rows clear their flags
// (rows deleted with another row: tla_delete_related_rows). Names are
// claimed in the context's table.
std::vector<TlaBeyondFlag> tla_beyond_flags(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                                            const std::vector<TlaLink>& links);

// The flag a `has` or `none` from `owner` over `member` through the
// relation held in `link` skips the rows of, if any.
const TlaBeyondFlag* tla_beyond_flag(const std::vector<TlaBeyondFlag>& flags, EntityKey member, EntityKey owner,
                                     const std::string& link);

// A run over `parts` (tied by `ties`) that makes a row of a flag's member
// beyond those held sets the flag of the owner row the row belongs to: the
// row of the owner the run works on or makes where they are tied; any made
// row of the owner otherwise, or none where the relation is optional. Where
// a part of the run deletes rows of the owner, the flags of the rows it
// deletes are cleared after. The pieces changed are copies kept in `store`.
void tla_set_beyond_flags(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                          const std::vector<TlaLink>& links, const std::vector<TlaBeyondFlag>& flags,
                          TlaRunParts& parts, const std::vector<TlaTie>& ties, std::deque<TlaAction>& store);

}  // namespace trovlet
