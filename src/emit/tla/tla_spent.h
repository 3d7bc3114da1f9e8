#pragma once
// Rows nothing can see or change any more. A row of an entity that no
// check reads and no row refers to, on which no use case can work any more
// (no step of its entity but a creation is possible on it, its columns as
// they stand), is as good as gone: what the model does and what every check
// asks are the same without it. Its slot takes a new row, so that a use
// case that makes rows for ever, each worked on and left done, needs no row
// beyond those the module holds.

#include <string>
#include <string_view>
#include <vector>

#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// Gives each such entity the condition that its row is not spent
// (TlaEntity::live), and its creations the free slot a spent row leaves
// (tla_free_slot_guards). Before the steps, which take their creations.
void tla_free_spent_slots(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                          const std::vector<TlaLink>& links);

// That some use case may still work on the row `row` of the entity (its
// binder where empty); empty where no row of it is ever spent.
std::string tla_live_term(const TlaEntity& entity, bool multi_instance, std::string_view row = {});

}  // namespace trovlet
