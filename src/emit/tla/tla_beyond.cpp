#include "emit/tla/tla_beyond.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "emit/tla/tla_actions.h"
#include "emit/tla/tla_names.h"
#include "emit/tla/tla_temporal.h"
#include "emit/tla/tla_text.h"

namespace trovlet {

namespace {

const TlaEntity* beyond_entity(const std::vector<TlaEntity>& entities, EntityKey key) {
  auto found = std::find_if(entities.begin(), entities.end(), [&](const TlaEntity& entity) { return entity.entity == key; });
  return found == entities.end() ? nullptr : &*found;
}

// The places in `entities` of the entities some run that touches another
// entity too makes rows of: such a run makes its row beyond those held once
// every held row is made.
std::set<size_t> made_beside_more(const std::vector<TlaEntity>& entities) {
  std::map<UseCaseKey, std::set<size_t>> touching, making;
  for (size_t e = 0; e < entities.size(); ++e)
    for (const TlaAction& action : entities[e].actions)
      for (UseCaseKey usecase : action.runs) {
        touching[usecase].insert(e);
        if (action.creates) making[usecase].insert(e);
      }
  std::set<size_t> made;
  for (const auto& [usecase, entities_made] : making)
    if (touching[usecase].size() >= 2) made.insert(entities_made.begin(), entities_made.end());
  return made;
}

bool is_beyond_part(const std::vector<const TlaAction*>& pieces) {
  return pieces.size() == 1 && !pieces.front()->beyond.empty();
}

bool writes_flag(const TlaAction& piece, const std::string& flag) {
  return tla_writes_outside(piece, flag) ||
         std::any_of(piece.updates.begin(), piece.updates.end(), [&](const std::string& update) {
           return !tla_text::mentions(update, {flag}).primed.empty();
         });
}

// How a run sets one flag: `choice` binds the owner row where the run
// chooses it ("\E v \in S: "), and `after` gives the flag's new value from
// its value `before` the run sets it.
struct FlagSet {
  std::string choice;
  std::string flag;
  std::string row;  // the owner row, or "v" where chosen (0: none)
  std::string only_if;  // a condition on `row`, or empty

  std::string after(const std::string& before) const {
    const std::string set = fmt::format("[{} EXCEPT ![{}] = TRUE]", before, row);
    if (!choice.empty()) return fmt::format("IF {} = 0 THEN {} ELSE {}", row, before, set);
    if (!only_if.empty()) return fmt::format("IF {} THEN {} ELSE {}", only_if, set, before);
    return set;
  }
  std::string update() const { return fmt::format("{}{}' = {}", choice, flag, after(flag)); }
  // `update`, an update of the flag by a deletion in the same run, with the
  // set made first, so that a row the run deletes ends with its flag
  // cleared; or, where the set is of the row the run makes in the slot it
  // renews, after.
  std::string folded(const std::string& update, bool renewed) const {
    const std::string head = flag + "' = ";
    const std::string value = update.substr(head.size());
    if (renewed) return fmt::format("{}{}{}", choice, head, after(fmt::format("({})", value)));
    return fmt::format("{}{}{}", choice, head, tla_text::substituted(value, flag, fmt::format("({})", after(flag))));
  }
};

}  // namespace

std::vector<TlaBeyondFlag> tla_beyond_flags(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                                            const std::vector<TlaLink>& links) {
  std::vector<TlaBeyondFlag> flags;
  if (!context.multi_instance) return flags;
  const std::set<size_t> made = made_beside_more(entities);
  const LinkIndex index(links);
  for (const QuantifiedConstraint& constraint : context.model.quantified_constraints) {
    const EntityKey owner_key = constraint.from_entity, member_key = constraint.to_entity;
    const TlaLink* link = index.find(owner_key, member_key);
    if (!link || (link->kind != TlaLinkKind::Owner && link->kind != TlaLinkKind::Partner) ||
        link->member_key != member_key || link->owner_key != owner_key)
      continue;
    auto member = std::find_if(entities.begin(), entities.end(),
                               [&](const TlaEntity& entity) { return entity.entity == member_key; });
    auto owner = std::find_if(entities.begin(), entities.end(),
                              [&](const TlaEntity& entity) { return entity.entity == owner_key; });
    if (member == entities.end() || owner == entities.end() ||
        !made.count(static_cast<size_t>(member - entities.begin())) ||
        tla_beyond_flag(flags, member_key, owner_key, link->variable))
      continue;
    TlaBeyondFlag flag{context.names.claim(fmt::format("{}_beyond_of_{}", sanitize_tla_ident(member->entity_id),
                                                       sanitize_tla_ident(owner->entity_id))),
                       member_key, owner_key, member->entity_id, owner->id_set, link->variable};
    // A row deleted is no row any more: a new one in its slot has no such row.
    for (TlaAction& action : owner->actions)
      if (action.deletes && !action.creates) {
        action.updates.push_back(fmt::format("{0}' = [{0} EXCEPT ![{1}] = FALSE]", flag.variable, owner->binder));
        action.writes_outside.push_back(flag.variable);
      }
    flags.push_back(std::move(flag));
  }
  return flags;
}

const TlaBeyondFlag* tla_beyond_flag(const std::vector<TlaBeyondFlag>& flags, EntityKey member, EntityKey owner,
                                     const std::string& link) {
  auto found = std::find_if(flags.begin(), flags.end(), [&](const TlaBeyondFlag& flag) {
    return flag.member == member && flag.owner == owner && flag.link == link;
  });
  return found == flags.end() ? nullptr : &*found;
}

void tla_set_beyond_flags(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                          const std::vector<TlaLink>& links, const std::vector<TlaBeyondFlag>& flags,
                          TlaRunParts& parts, const std::vector<TlaTie>& ties, std::deque<TlaAction>& store) {
  for (const TlaBeyondFlag& flag : flags) {
    auto made = std::find_if(parts.begin(), parts.end(), [&](const auto& part) {
      return entities[part.first].entity == flag.member && is_beyond_part(part.second);
    });
    const TlaEntity* owner = beyond_entity(entities, flag.owner);
    const TlaEntity* member = beyond_entity(entities, flag.member);
    auto link = std::find_if(links.begin(), links.end(), [&](const TlaLink& l) { return l.variable == flag.link; });
    if (made == parts.end() || !owner || !member || link == links.end()) continue;
    const size_t m = static_cast<size_t>(made - parts.begin());
    const bool partner = link->kind == TlaLinkKind::Partner;
    // No other row has `row` as its partner.
    auto free = [&](const std::string& row) {
      const std::string other = context.names.claim(member->binder + "_2");
      return fmt::format("(\\A {0} \\in {1}: {2}[{0}] # {3})", other, link->member_ids, link->variable, row);
    };
    FlagSet set{"", flag.variable, "", ""};
    auto tie = std::find_if(ties.begin(), ties.end(), [&](const TlaTie& t) {
      return t.member == m && t.kind != TlaTieKind::Related && entities[parts[t.owner].first].entity == flag.owner;
    });
    if (tie != ties.end()) {
      // The row is the owner row's; where that row is not held either, no
      // held row is.
      if (is_beyond_part(parts[tie->owner].second)) continue;
      set.row = owner->binder;
      if (partner && tie->kind == TlaTieKind::MadeFor) set.only_if = free(set.row);
    } else {
      const std::string x = context.names.claim(owner->binder + "_2");
      std::vector<std::string> conditions;
      if (std::optional<std::string> row_made = tla_made_term(*owner, true, x)) conditions.push_back(*row_made);
      if (partner) conditions.push_back(free(x));
      const std::string rows =
          conditions.empty() ? owner->id_set
                             : fmt::format("{{{} \\in {}: {}}}", x, owner->id_set, tla_conjunction(conditions));
      // None only where the relation is optional, or where no row is there
      // to belong to (the run may make the row it belongs to).
      set.row = "v";
      set.choice = fmt::format("\\E v \\in {}: ", link->optional     ? fmt::format("{} \\cup {{0}}", rows)
                                                  : conditions.empty() ? rows
                                                                       : fmt::format("IF {0} = {{}} THEN {{0}} ELSE {0}", rows));
    }
    // A part that deletes rows of the owner clears their flags: the set goes
    // into each of its ways, before the rows it deletes are cleared.
    auto clearing = std::find_if(parts.begin(), parts.end(), [&](const auto& part) {
      return std::any_of(part.second.begin(), part.second.end(),
                         [&](const TlaAction* piece) { return writes_flag(*piece, flag.variable); });
    });
    auto& pieces = clearing == parts.end() ? made->second : clearing->second;
    for (const TlaAction*& piece : pieces) {
      TlaAction copy = *piece;
      const bool renewed = set.choice.empty() && std::find(copy.renews.begin(), copy.renews.end(), flag.owner) !=
                                                     copy.renews.end();
      bool folded = false;
      for (std::string& update : copy.updates)
        if (update.starts_with(flag.variable + "' = ")) {
          update = set.folded(update, renewed);
          folded = true;
        }
      if (!folded) copy.updates.push_back(set.update());
      if (!tla_writes_outside(copy, flag.variable)) copy.writes_outside.push_back(flag.variable);
      store.push_back(std::move(copy));
      piece = &store.back();
    }
  }
}

}  // namespace trovlet
