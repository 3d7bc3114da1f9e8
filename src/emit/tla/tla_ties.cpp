/*
 * Decides which rows of different entities one run must take as related, and writes that into the
 * steps. tla_run_ties reduces the pieces on each side of a relation to a RowWork, from which
 * tie_kind picks the tie. A tie names its two sides by their position in the run's parts, so later
 * calls need parts in the same order; tla_tie_made_rows keeps it. The Related ties also form a
 * graph, which the grouping functions walk. tla_flagged_pairs asks the same question of pieces not
 * yet joined, to find the optional relations that runs or properties depend on.
 */
#include "emit/tla/tla_ties.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "core/state/transition_steps.h"
#include "emit/tla/tla_text.h"

namespace trovlet {

namespace {

// What one run does to the rows of one entity: makes one (also the new row
// of a renewal, and a row beyond those held), works on one (moves, sets or
// deletes it), or, where its ways differ, both.
struct RowWork {
  bool makes = false;
  bool works = false;
  // Set by pieces that delete without creating; a piece that does both counts as making a row.
  bool deletes = false;
  bool beyond = false;
};

// The piece deletes the row of `entity` at its binder and makes a new one
// in that slot.
bool renews(const TlaAction& piece, EntityKey entity) {
  return std::find(piece.renews.begin(), piece.renews.end(), entity) != piece.renews.end();
}

// Both flags can come out true: a creation beside a piece that moves a row gives makes and works,
// which tie_kind leaves untied.
RowWork row_work(const std::vector<const TlaAction*>& pieces) {
  RowWork work;
  if (pieces.size() == 1 && !pieces.front()->beyond.empty()) {
    work.makes = work.beyond = true;
    return work;
  }
  for (const TlaAction* piece : pieces) {
    if (piece->creates) {
      work.makes = true;
      // A renewal stops here too, so the row it deletes shows up neither in works nor in deletes.
      continue;
    }
    work.works = true;
    work.deletes |= piece->deletes;
  }
  return work;
}

// What a run does to the rows of one entity as its steps will be written
// (tla_usecase_steps), from its pieces before they are joined: a creation
// beside a deletion makes its row in the slot of the row it deletes, and
// the moves of a use case that does not also update the entity go into
// that deletion; so, where it does neither more nor less, it only makes a
// row.
RowWork planned_row_work(const TlaBuildContext& context, EntityKey entity, UseCaseKey usecase,
                         const std::vector<const TlaAction*>& pieces) {
  auto any = [&](auto&& test) { return std::any_of(pieces.begin(), pieces.end(), test); };
  // Without both a plain creation and a plain deletion nothing will be joined, and the pieces can
  // be read as they stand.
  if (!any([](const TlaAction* piece) { return piece->creates && !piece->deletes; }) ||
      !any([](const TlaAction* piece) { return piece->deletes && !piece->creates; }))
    return row_work(pieces);
  const std::vector<EntityAccess> accesses = entity_accesses(context.model, entity);
  const bool updates = std::any_of(accesses.begin(), accesses.end(), [&](const EntityAccess& access) {
    return access.usecase == usecase && access.kind == StepKind::Update;
  });
  RowWork work;
  work.makes = true;
  // Moves alone do not count: a creation, a deletion and a moving piece of a use case with no
  // Update access give only makes, so a tie stays possible where row_work would rule it out. A
  // piece that neither creates, deletes nor moves does count.
  work.works = updates || any([](const TlaAction* piece) {
                 return !piece->creates && !piece->deletes && piece->moves.empty();
               });
  // `deletes` stays false here: tie_kind reads it only of an owner that makes no row, and this one
  // makes one.
  return work;
}

// How a run that does `member` and `owner` to the rows of a relation's two
// sides ties them, if it does.
std::optional<TlaTieKind> tie_kind(const RowWork& member, const RowWork& owner) {
  // Each side must do exactly one of the two; a side that does both, or neither, cannot be tied,
  // since it is not settled which row is meant.
  const bool member_works = member.works && !member.makes, member_makes = member.makes && !member.works;
  const bool owner_works = owner.works && !owner.makes, owner_makes = owner.makes && !owner.works;
  if (member_works && owner_works) return TlaTieKind::Related;
  // A row the run deletes cannot be the owner of a new one. The opposite case, a working member
  // beside a newly made owner, gets no tie either.
  if (member_makes && owner_works && !owner.deletes) return TlaTieKind::MadeFor;
  if (member_makes && owner_makes) return TlaTieKind::MadeTogether;
  return std::nullopt;
}

// The relation that alone joins two distinct entities, where it may tie
// them: not an N:M.
const Predicate* single_relation(const TlaBuildContext& context, EntityKey a, EntityKey b) {
  const std::vector<const Predicate*>& relations = context.index.relations_between(a, b);
  // With two or more relations between the entities nothing tells which one the run follows, so
  // none is taken.
  if (relations.size() != 1) return nullptr;
  const std::optional<TlaRelationSides> sides = tla_relation_sides(*relations.front());
  if (!sides || sides->kind == TlaLinkKind::Related) return nullptr;
  return relations.front();
}

// `flag` picks between the Belongs links and those of the other kinds. The result points into
// `links`, and so do the ties built from it: the vector must outlive them and not grow meanwhile.
const TlaLink* link_of(const std::vector<TlaLink>& links, EntityKey member, EntityKey owner, bool flag) {
  for (const TlaLink& link : links)
    if (link.member_key == member && link.owner_key == owner && (link.kind == TlaLinkKind::Belongs) == flag)
      return &link;
  return nullptr;
}

// "x' = [x EXCEPT ![m] = value]", on what the piece's own choice starts
// from where it makes the new row on what a deletion leaves.
std::string tied_update(const std::string& chosen, const std::string& variable, const std::string& binder,
                        const std::string& value) {
  // For x, m and the value o, "\E v \in S: x' = [[x EXCEPT ![m] = 0] EXCEPT ![m] = v]" becomes "x'
  // = [[x EXCEPT ![m] = 0] EXCEPT ![m] = o]": the choice of v goes, the inner function stays.
  // Starting again from plain x would lose what the deletion wrote to it.
  const std::string assignment = variable + "' = [";
  const std::string choice_end = fmt::format("EXCEPT ![{}] = v]", binder);
  const size_t at = chosen.find(assignment);
  if (chosen.starts_with("\\E v \\in ") && at != std::string::npos && chosen.ends_with(choice_end))
    return fmt::format("{}EXCEPT ![{}] = {}]", chosen.substr(at, chosen.size() - choice_end.size() - at), binder,
                       value);
  return fmt::format("{0}' = [{0} EXCEPT ![{1}] = {2}]", variable, binder, value);
}

// What a run does to the rows of one entity, as a note says it.
std::string_view work_verb(const std::vector<const TlaAction*>& pieces) {
  // The tests go from strongest to weakest: making a row hides the rest, a move outranks a set,
  // and "deletes" is left for pieces that do nothing else.
  const RowWork work = row_work(pieces);
  if (work.makes) return "makes";
  auto any = [&](auto&& test) { return std::any_of(pieces.begin(), pieces.end(), test); };
  if (any([](const TlaAction* piece) { return !piece->moves.empty() && !piece->deletes; })) return "moves";
  if (any([](const TlaAction* piece) { return !piece->deletes; })) return "sets";
  return "deletes";
}

}  // namespace

std::vector<TlaTie> tla_run_ties(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                                 const std::vector<TlaLink>& links, const TlaRunParts& parts) {
  std::vector<TlaTie> ties;
  for (size_t i = 0; i < parts.size(); ++i)
    for (size_t j = i + 1; j < parts.size(); ++j) {
      const EntityKey a = entities[parts[i].first].entity, b = entities[parts[j].first].entity;
      // Two parts may be of the same entity; only distinct entities are tied.
      if (a == b) continue;
      const Predicate* relation = single_relation(context, a, b);
      if (!relation) continue;
      const TlaRelationSides sides = *tla_relation_sides(*relation);
      // The relation fixes which side is the member, whatever the order of the parts.
      const size_t member = sides.member == a ? i : j, owner = member == i ? j : i;
      const RowWork member_work = row_work(parts[member].second), owner_work = row_work(parts[owner].second);
      const std::optional<TlaTieKind> kind = tie_kind(member_work, owner_work);
      if (!kind) continue;
      // Stays null for a relation that is not optional in the single-instance form: the tie then
      // holds without any condition to write, and users of `link` must test for null.
      const TlaLink* link = nullptr;
      if (context.multi_instance) {
        link = link_of(links, sides.member, sides.owner, false);
        // Without a variable that records the relation there is nothing to compare or assign, so
        // the pair stays untied.
        if (!link) continue;
      } else if (relation->optional) {
        // The flag the pair holds (tla_belonging_flags); without it, untied.
        link = link_of(links, sides.member, sides.owner, true);
        if (!link) continue;
      }
      ties.push_back(TlaTie{member, owner, *kind, link, sides.kind == TlaLinkKind::Partner,
                            member_work.beyond || owner_work.beyond});
    }
  return ties;
}

// The direction counts: a tie of the same two entities with member and owner swapped does not
// match.
bool tla_ties_pair(const std::vector<TlaTie>& ties, const std::vector<TlaEntity>& entities, const TlaRunParts& parts,
                   EntityKey member, EntityKey owner) {
  return std::any_of(ties.begin(), ties.end(), [&](const TlaTie& tie) {
    return entities[parts[tie.member].first].entity == member && entities[parts[tie.owner].first].entity == owner;
  });
}

std::string tla_tie_condition(const TlaTie& tie, const std::string& member_row, const std::string& owner_row) {
  // Empty means that there is nothing to require, not that the condition fails.
  if (!tie.link) return "";
  return tla_link_condition(*tie.link, member_row, owner_row);
}

// What the new member row's relation variable is set to. The tie must have a link, which
// tla_tie_made_rows checks before it calls this.
std::string tla_tie_choice(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                           const TlaRunParts& parts, const TlaTie& tie) {
  if (tie.link->kind == TlaLinkKind::Belongs) return "TRUE";
  const TlaEntity& member = entities[parts[tie.member].first];
  const std::string& owner = entities[parts[tie.owner].first].binder;
  if (tie.kind != TlaTieKind::MadeFor || !tie.partner) return owner;
  // A partner no other row has: a 1:1 stops no row from being made.
  const std::string other = context.names.claim(member.binder + "_2");
  return fmt::format("IF \\A {0} \\in {1} \\ {{{2}}}: {3}[{0}] # {4} THEN {4} ELSE 0", other, tie.link->member_ids,
                     member.binder, tie.link->variable, owner);
}

TlaRunParts tla_tie_made_rows(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                              const TlaRunParts& parts, const std::vector<TlaTie>& ties, std::deque<TlaAction>& store) {
  // Pieces that need no change keep pointing at the caller's actions; changed ones point into
  // `store`, which must therefore outlive the result.
  TlaRunParts tied = parts;
  for (const TlaTie& tie : ties) {
    // A Related tie makes no row, a null link has no variable to set, and a row beyond those held
    // has no slot to write.
    if (tie.kind == TlaTieKind::Related || !tie.link || tie.beyond) continue;
    const TlaEntity& member = entities[parts[tie.member].first];
    const std::string& variable = tie.link->variable;
    const std::string value = tla_tie_choice(context, entities, parts, tie);
    // A row the run deletes to make the new one in its slot is one of the
    // owner row's too: the new row takes its place there.
    const std::string replaced =
        tie.kind == TlaTieKind::MadeFor
            ? tla_tie_condition(tie, member.binder, entities[parts[tie.owner].first].binder)
            : "";
    for (const TlaAction*& piece : tied[tie.member].second) {
      if (!piece->creates) continue;
      // `piece` may already be the copy an earlier tie made, so a row made for two owners collects
      // both changes.
      TlaAction copy = *piece;
      bool changed = false;
      for (std::string& update : copy.updates) {
        // Only an update that primes the relation's variable is rewritten; one that merely reads
        // it is left alone.
        if (tla_text::mentions(update, {variable}).primed.empty()) continue;
        update = tie.link->kind == TlaLinkKind::Belongs ? fmt::format("{}' = {}", variable, value)
                                                         : tied_update(update, variable, member.binder, value);
        changed = true;
      }
      // Guards the renewal with the relation between the old row and the owner, so the step cannot
      // swap in a row for an owner the deleted one did not belong to.
      if (!replaced.empty() && renews(*piece, member.entity)) {
        copy.guards.push_back(replaced);
        changed = true;
      }
      if (!changed) continue;
      // Adding at the end of a deque leaves its elements in place, so pointers handed out for
      // earlier pieces stay valid. A vector could move them.
      store.push_back(std::move(copy));
      piece = &store.back();
    }
  }
  return tied;
}

std::string tla_tie_partner_caveat(const std::vector<TlaEntity>& entities, const TlaRunParts& parts,
                                   const TlaTie& tie) {
  const auto& pieces = parts[tie.member].second;
  const EntityKey member = entities[parts[tie.member].first].entity;
  // The caveat matches the ELSE branch of tla_tie_choice, so it is for a partner made for a worked
  // row. A renewal gets none, as its guard already asks that the replaced row was that owner's
  // partner.
  if (tie.kind != TlaTieKind::MadeFor || !tie.link || tie.link->kind != TlaLinkKind::Partner ||
      std::any_of(pieces.begin(), pieces.end(), [&](const TlaAction* piece) { return renews(*piece, member); }))
    return "";
  return fmt::format(" (of none where another row of {} already is)", entities[parts[tie.member].first].entity_id);
}

// `ties` must not be empty and should share one member, since the first alone names it. Two owners
// read as "A of the row of B it moves and of the row of C it sets".
std::string tla_tied_rows_words(const std::vector<TlaEntity>& entities, const TlaRunParts& parts,
                                const std::vector<const TlaTie*>& ties) {
  std::vector<std::string> owners;
  for (const TlaTie* tie : ties)
    owners.push_back(fmt::format("of the row of {} it {}", entities[parts[tie->owner].first].entity_id,
                                 work_verb(parts[tie->owner].second)));
  return fmt::format("{} {}", entities[parts[ties.front()->member].first].entity_id, fmt::join(owners, " and "));
}

std::optional<std::string> tla_ties_note(std::string_view usecase, const std::vector<TlaEntity>& entities,
                                         const TlaRunParts& parts, const std::vector<TlaTie>& ties) {
  if (ties.empty()) return std::nullopt;
  auto row = [&](size_t part) {
    return fmt::format("the row of {} it {}", entities[parts[part].first].entity_id, work_verb(parts[part].second));
  };
  // A row made for a row the run works on, where it replaces one: the row
  // it deletes was of that row too (tla_tie_made_rows).
  auto replaces = [&](const TlaTie& tie) {
    const auto& pieces = parts[tie.member].second;
    return tie.kind == TlaTieKind::MadeFor && std::any_of(pieces.begin(), pieces.end(), [&](const TlaAction* piece) {
             return renews(*piece, entities[parts[tie.member].first].entity);
           });
  };
  std::vector<std::string> sentences;
  // The ties of `member` that `chosen` picks, said as one sentence.
  auto say = [&](size_t member, auto&& chosen, const std::string& subject, bool replaced) {
    std::vector<std::string> owners;
    // Empty before the first owner, and an empty optional equals neither true nor false, so the
    // first owner gets the full verb. A repeat of the same relation is shortened: "belongs to the
    // row of A it moves and to the row of B it sets".
    std::optional<bool> last_partner;
    for (const TlaTie& tie : ties) {
      if (tie.member != member || !chosen(tie)) continue;
      const std::string_view relation = tie.partner ? "is the partner of" : "belongs to";
      const std::string_view again = tie.partner ? "of" : "to";
      owners.push_back(fmt::format("{} {}{}", last_partner == tie.partner ? again : relation, row(tie.owner),
                                   tla_tie_partner_caveat(entities, parts, tie)));
      last_partner = tie.partner;
    }
    if (owners.empty()) return;
    // The last owner is taken off to be joined with "and": three owners read "A, B and C", and a
    // single one stands alone.
    const std::string last = owners.back();
    owners.pop_back();
    sentences.push_back(fmt::format("{} {}{}", subject,
                                    owners.empty() ? last : fmt::format("{} and {}", fmt::join(owners, ", "), last),
                                    !replaced              ? ""
                                    : last_partner.value() ? ", and so is the one it makes in its place"
                                                           : ", and so does the one it makes in its place"));
  };
  for (size_t member = 0; member < parts.size(); ++member) {
    const std::string& id = entities[parts[member].first].entity_id;
    // A member can have both sorts of ties, so it gets up to two sentences: one about the row it
    // deletes and its replacement, one about the row it works on or makes. `say` adds nothing
    // where no tie is picked.
    say(member, replaces, fmt::format("the row of {} it deletes", id), true);
    say(member, [&](const TlaTie& tie) { return !replaces(tie); }, row(member), false);
  }
  return fmt::format("usecase {} ties the rows it works on: {}", usecase, fmt::join(sentences, "; "));
}

std::vector<size_t> tla_tied_parts(const std::vector<TlaTie>& ties, size_t part) {
  std::vector<size_t> parts;
  for (const TlaTie& tie : ties) {
    // Ties of newly made rows are not followed: only rows that the run finds already there link
    // parts to each other.
    if (tie.kind != TlaTieKind::Related || (tie.member != part && tie.owner != part)) continue;
    const size_t other = tie.member == part ? tie.owner : tie.member;
    if (std::find(parts.begin(), parts.end(), other) == parts.end()) parts.push_back(other);
  }
  return parts;
}

// Collects the staying parts that Related ties connect, directly or through other staying parts.
// With ties 0-1 and 1-2, 0 and 1 staying and 2 worked, there is one group: parts {0, 1}, next {2},
// attached {1}.
std::vector<TlaStayingGroup> tla_staying_groups(const std::vector<TlaTie>& ties, const std::vector<bool>& staying,
                                                const std::vector<bool>& worked) {
  std::vector<TlaStayingGroup> groups;
  std::vector<bool> placed(staying.size(), false);
  for (size_t first = 0; first < staying.size(); ++first) {
    if (!staying[first] || placed[first]) continue;
    TlaStayingGroup& group = groups.emplace_back();
    std::vector<size_t> queue = {first};
    placed[first] = true;
    while (!queue.empty()) {
      const size_t part = queue.back();
      queue.pop_back();
      group.parts.push_back(part);
      for (size_t other : tla_tied_parts(ties, part)) {
        if (staying[other]) {
          if (!placed[other]) {
            // Marked when queued, not when taken out, so a part reached over two ties is queued
            // once.
            placed[other] = true;
            queue.push_back(other);
          }
          continue;
        }
        // A part that does not stay ends the walk. It is noted as a neighbour if the run works on
        // it and ignored otherwise.
        if (!worked[other]) continue;
        if (std::find(group.next.begin(), group.next.end(), other) == group.next.end()) group.next.push_back(other);
        if (std::find(group.attached.begin(), group.attached.end(), part) == group.attached.end())
          group.attached.push_back(part);
      }
    }
    // The walk takes parts from the back of the queue; sorting makes the order independent of
    // that.
    std::sort(group.parts.begin(), group.parts.end());
    std::sort(group.next.begin(), group.next.end());
    std::sort(group.attached.begin(), group.attached.end());
  }
  return groups;
}

// Strips loose ends until what is left joins the parts of `keep`. In the chain 0-1-2-3 with keep
// {0, 2}, part 3 has one neighbour and goes, while 1 has two and stays: {0, 1, 2}. Parts on a
// cycle have two neighbours each and stay as well.
std::vector<size_t> tla_parts_between(const std::vector<TlaTie>& ties, const TlaStayingGroup& group,
                                      const std::vector<size_t>& keep) {
  std::vector<size_t> left = group.parts;
  auto kept = [&](size_t part) { return std::find(keep.begin(), keep.end(), part) != keep.end(); };
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (auto at = left.begin(); at != left.end(); ++at) {
      if (kept(*at)) continue;
      const std::vector<size_t> tied = tla_tied_parts(ties, *at);
      const auto within = std::count_if(tied.begin(), tied.end(), [&](size_t other) {
        return std::find(left.begin(), left.end(), other) != left.end();
      });
      if (within > 1) continue;
      // Erasing invalidates the iterator and can turn a part already passed into a loose end, so
      // the scan starts over.
      left.erase(at);
      dropped = true;
      break;
    }
  }
  return left;
}

std::set<std::pair<EntityKey, EntityKey>> tla_flagged_pairs(const TlaBuildContext& context,
                                                           const std::vector<TlaEntity>& entities) {
  std::set<std::pair<EntityKey, EntityKey>> pairs;
  // Gives the sides of a single optional relation; other pairs need no flag and give none.
  auto optional_relation = [&](EntityKey a, EntityKey b) -> std::optional<TlaRelationSides> {
    const Predicate* relation = single_relation(context, a, b);
    if (!relation || !relation->optional) return std::nullopt;
    return tla_relation_sides(*relation);
  };
  // The parts of each use case's run, in one pass over the actions.
  std::map<UseCaseKey, TlaRunParts> runs;
  for (size_t e = 0; e < entities.size(); ++e)
    for (const TlaAction& action : entities[e].actions)
      for (UseCaseKey usecase : action.runs) {
        TlaRunParts& parts = runs[usecase];
        // The entities are visited in order, so a use case's actions on one entity arrive together
        // and comparing with the last part is enough.
        if (parts.empty() || parts.back().first != e) parts.emplace_back(e, std::vector<const TlaAction*>{});
        parts.back().second.push_back(&action);
      }
  for (const auto& [usecase, parts] : runs)
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j) {
        const std::optional<TlaRelationSides> sides =
            optional_relation(entities[parts[i].first].entity, entities[parts[j].first].entity);
        if (!sides) continue;
        const size_t member = entities[parts[i].first].entity == sides->member ? i : j;
        const size_t owner = member == i ? j : i;
        // Only whether a tie exists matters here. These actions are not joined yet, so their work
        // is planned: row_work could call a joined creation and deletion both making and working,
        // and the pair would be missed.
        if (tie_kind(planned_row_work(context, sides->member, usecase, parts[member].second),
                     planned_row_work(context, sides->owner, usecase, parts[owner].second)))
          pairs.emplace(sides->member, sides->owner);
      }
  // The entities each property names.
  for (const TemporalProperty& property : context.model.temporal_properties) {
    std::vector<EntityKey> named;
    // A bare column has no id and names no entity. An id that several exported entities share adds
    // all of them, as the property does not tell which one it means.
    auto name = [&](const std::optional<std::string>& id) {
      if (!id) return;
      for (const TlaEntity& entity : entities)
        if (entity.entity_id == *id && std::find(named.begin(), named.end(), entity.entity) == named.end())
          named.push_back(entity.entity);
    };
    auto read = [&](const TemporalExpr& expr) {
      for (const TemporalExpr::Node& node : expr.nodes)
        if (const auto* atom = std::get_if<TemporalExpr::Atom>(&node)) {
          name(atom->atom.entity);
          // The right side can be a column of another entity, which relates the two just as two
          // atoms would.
          if (const auto* column = std::get_if<TemporalRhs::Column>(&atom->atom.rhs.value)) name(column->entity);
        }
    };
    if (const auto* always = std::get_if<PropertyFormula::Always>(&property.formula.formula)) read(always->expr);
    if (const auto* eventually = std::get_if<PropertyFormula::Eventually>(&property.formula.formula))
      read(eventually->expr);
    // Both halves add to the same list, so an entity of the antecedent is also paired with one of
    // the consequent.
    if (const auto* leads_to = std::get_if<PropertyFormula::LeadsTo>(&property.formula.formula)) {
      read(leads_to->antecedent);
      read(leads_to->consequent);
    }
    // A property that names fewer than two entities adds no pair, and the set absorbs pairs a run
    // has already given.
    for (size_t i = 0; i < named.size(); ++i)
      for (size_t j = i + 1; j < named.size(); ++j)
        if (const std::optional<TlaRelationSides> sides = optional_relation(named[i], named[j]))
          pairs.emplace(sides->member, sides->owner);
  }
  return pairs;
}

}  // namespace trovlet
