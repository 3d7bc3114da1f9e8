#pragma once
// One run of a use case is one step of the module. The entity builders give
// each entity the actions a use case takes on it (its transitions on each
// column, its sets, the row it makes or deletes); where a use case changes
// one column of one entity these stay the module's actions, and where it
// changes several entities or columns they become one action of the use
// case: an instance of each entity it touches, every column its events
// move, its effects, creations and deletions, all at once.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// Gives each entity a use case both deletes and makes rows of its renewal
// flag (TlaEntity::renewal_flag), where the model has an eventually or
// leads_to; before the steps, which flip it.
void tla_renewal_flags(const TlaBuildContext& context, std::vector<TlaEntity>& entities);

// The steps of the use cases that change several entities or columns; their
// pieces leave the entities' actions. Names are claimed in the context's
// table. `notes` receives, per use case, what its run ties (tla_ties). A
// run that makes a row beyond those held sets the `beyond_flags` of the
// owner row it belongs to.
std::vector<TlaAction> tla_usecase_steps(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                                         const std::vector<TlaLink>& links,
                                         const std::vector<TlaBeyondFlag>& beyond_flags,
                                         std::vector<std::string>& notes);

// How many rows of the entity a module holds: "one" or "two".
std::string_view tla_rows_held(bool multi_instance, const TlaEntity& entity);

// What a warning on rows made beyond those held says of them, with the rows
// `held` the module holds: "no row of {Entity} beyond the {held} it holds
// is checked", `elsewhere` (where other modules hold another number) after
// "holds".
std::string tla_rows_beyond_words(std::string_view entity, std::string_view held, std::string_view elsewhere = {});

// Where a warning says the words of tla_rows_beyond_words: of which entity,
// and where they stand in it.
struct TlaRowsBeyondSaid {
  std::string entity;
  size_t at = 0;
  size_t size = 0;
};
std::optional<TlaRowsBeyondSaid> tla_rows_beyond_said(std::string_view warning);

}  // namespace trovlet
