#pragma once
// Rows made beyond those the module holds, the runs on them, and `has` and
// `none` over them. A run that makes a row where every row of its entity the
// module holds is made (`{UseCase}_{Entity}_full`) makes one the module does
// not hold. The model's later runs may work on that row: the module takes
// them all the same (`{UseCase}_{Entity}_beyond`), changing what it holds
// as the run does and leaving the row alone, though it cannot tell whether
// that row could take the step; weak fairness never forces such a run.
// Flags (TlaBeyondFlag) say where such a row is: of each row of an owner
// entity, that a row beyond those held belongs to it, or of the entity, that
// some row of it beyond those held is made and not deleted. A `has` or
// `none` over the member, read from the owner, asks nothing of an owner row
// whose flag is set.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_model.h"
#include "emit/tla/tla_ties.h"

namespace trovlet {

// The flags of the model: with `quantifiers`, those its `has` and `none`
// read in the multi-instance form (from an owner O over a member M through an N:1, 1:N or 1:1, M holding the foreign key),
// and those the runs on rows beyond those held ask for: of the owner rows a
// run that works on a row of M is tied to, and of M itself where the run is
// tied to no owner row held. Only for members some run that changes more
// makes rows of, and so may make beyond those held. The deletions of O's
// rows clear their flags (rows deleted with another row:
// tla_delete_related_rows). Names are claimed in the context's table.
std::vector<TlaBeyondFlag> tla_beyond_flags(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                                            const std::vector<TlaLink>& links, bool quantifiers);

// The flag a `has` or `none` from `owner` over `member` through the
// relation held in `link` skips the rows of, if any.
const TlaBeyondFlag* tla_beyond_flag(const std::vector<TlaBeyondFlag>& flags, EntityKey member, EntityKey owner,
                                     const std::string& link);

// A run over `parts` (tied by `ties`) that makes a row of a flag's member
// beyond those held sets the flag of the owner row the row belongs to: the
// row of the owner the run works on or makes where they are tied; any made
// row of the owner otherwise, or none where the relation is optional; none
// held where the run works on a row of the owner beyond those held. It
// sets the member's own flag too. Where a part of the run deletes rows of
// the owner, the flags of the rows it deletes are cleared after. The pieces
// changed are copies kept in `store`.
void tla_set_beyond_flags(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                          const std::vector<TlaLink>& links, const std::vector<TlaBeyondFlag>& flags,
                          TlaRunParts& parts, const std::vector<TlaTie>& ties, std::deque<TlaAction>& store);

// A run over `parts` on rows beyond those held: the parts that work on such
// rows, each on one, the others as they are.
struct TlaBeyondRun {
  TlaRunParts parts;
  std::vector<EntityKey> entities;  // whose rows beyond those held it works on, in part order
  std::string suffix;               // of the step's name: "_{Entity}..._beyond"
};

// The runs over `parts` on rows beyond those held, one per set of the parts
// that may work on one (a part that works on rows of an entity with flags,
// and that no part the set leaves on held rows belongs to). Such a part
// works on a row its owner row's flag says is there (the owner rows the run
// ties it to and works on, held), else the entity's flag; it changes no
// row held, and where it may delete the row, the flags it read may go
// false, another row beyond those held may still be there. A row the run
// makes for a row beyond those held is made beyond those held too. None
// where the module checks eventually or leads_to: unforced, such runs would
// leave rows waiting for ever where the model's may move.
std::vector<TlaBeyondRun> tla_beyond_row_runs(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                                              const std::vector<TlaLink>& links,
                                              const std::vector<TlaBeyondFlag>& flags, std::string_view usecase,
                                              const TlaRunParts& parts, std::deque<TlaAction>& store);

// The warning on a use case some of whose runs work on rows beyond those
// held, of `entities`, in the steps named `steps`: that it runs on them,
// not knowing whether the row could take the step.
std::string tla_beyond_rows_warning(const std::string& usecase, const std::vector<std::string>& entities,
                                    const std::vector<std::string>& steps);

}  // namespace trovlet
