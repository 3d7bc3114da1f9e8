#pragma once
// The rows of related entities: what a new row relates to, and what
// deleting a row does to the rows related to it.

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// A row some use case makes takes its relations as it is made (a made
// owner, a set of made related rows), so that it never relates to a row not
// made yet or deleted; a deleted one holds none. A row of either side of a
// 1:1 takes a made row of the other side that has no partner, and none only
// where there is none (or also where the relation is optional): a 1:1 never
// stops a row from being made.
void tla_relate_new_rows(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                         const std::vector<TlaLink>& links);

// Where one run makes a row of each side of a 1:1, the two choices of a
// partner are one (each piece alone would write the whole relation): the
// two new rows are partners, unless the relation is optional; with
// one row each, the member row's choice of its flag, or its deletion,
// stands for the owner row's: the pieces in `touched` (per entity, its
// place in `entities` and its pieces) are replaced by copies kept in
// `store`.
void tla_join_partner_choices(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                              const std::vector<TlaLink>& links,
                              std::vector<std::pair<size_t, std::vector<const TlaAction*>>>& touched,
                              std::deque<TlaAction>& store);

// What a new row of `member` needs of the rows it must relate to: a made row
// of each entity it must belong to (`TlaIndex::owners_needed`; a 1:1 partner
// it may lack). The relation a row takes in the multi-instance form asks it
// too. Each with the entity whose made flag it reads.
std::vector<std::pair<EntityKey, std::string>> tla_partners_needed(const TlaBuildContext& context,
                                                                   const std::vector<TlaEntity>& entities,
                                                                   const TlaEntity& member);

// The warning that a 1:1 not written optional, `relate(first, second, 1:1)`
// as declared (of an entity with itself: `self`), may find a row of either
// side with no partner.
std::string tla_partner_may_lack(const Model& model, const Predicate& relation, std::string_view first,
                                 std::string_view second, bool self);

// With one row of each entity, an optional relation (the two rows of a
// mandatory one are related wherever both are made) that a cascade, a
// run's tie (tla_ties) or a property naming both entities reads gets a flag (`TlaLinkKind::Belongs`), appended to `links`:
// chosen as the member row is made (it may belong to the owner row only
// where that row is made as the run leaves it) and, for a 1:1, as the owner
// row is made (the member row, made with no partner, may take it); any at
// the start for a row there from the start (false where the other side's
// rows come later), and false once either row is deleted. A run that
// ties the two rows sets it true as it makes the member row.
void tla_belonging_flags(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                         std::vector<TlaLink>& links);

// Deleting a row deletes, in the same step, the rows that belong to it
// through `on_delete(cascade)`, and theirs in turn (found through the owner
// functions; with one row of each entity, the member row of a relation that
// must have a partner, or the one whose flag says it belongs), and the rows
// still related to a deleted row relate to none, so that a row made later
// in its slot is not taken for it. Where no such reading exists a warning
// says the cascade is not modelled; an N:M relation's cascade deletes no
// row, and a warning says so. The rows deleted with another row lose their
// `beyond_flags` too.
void tla_delete_related_rows(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                             const std::vector<TlaLink>& links, const std::vector<TlaBeyondFlag>& beyond_flags);

}  // namespace trovlet
