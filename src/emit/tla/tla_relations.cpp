#include "emit/tla/tla_relations.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include <fmt/format.h>

#include "emit/tla/tla_actions.h"
#include "emit/tla/tla_names.h"
#include "emit/tla/tla_temporal.h"
#include "emit/tla/tla_text.h"
#include "emit/tla/tla_ties.h"
#include "emit/tla/tla_warnings.h"

namespace trovlet {

static_assert(kTlaInstanceCount == 2,
              "a row deleted with its own entity's row is found one link away only while an entity has two rows");

namespace {

template <class Entities>
auto held_entity(Entities& entities, EntityKey key) -> decltype(&entities.front()) {
  auto found = std::find_if(entities.begin(), entities.end(), [&](const TlaEntity& entity) { return entity.entity == key; });
  return found == entities.end() ? nullptr : &*found;
}

// The rows of `owner` a new row of `member` may relate to: the made ones,
// and of its own entity the row itself.
std::string made_rows(const TlaBuildContext& context, const TlaEntity* owner, const TlaEntity& member,
                      const std::string& ids) {
  if (!owner || !owner->made) return ids;
  const std::string row = context.names.claim(owner->binder + "_2");
  if (owner == &member) return fmt::format("{{{0} \\in {1}: {2}[{0}] \\/ {0} = {3}}}", row, ids, *owner->made, member.binder);
  return fmt::format("{{{0} \\in {1}: {2}[{0}]}}", row, ids, *owner->made);
}

// The rows of `owners` no row of the member side but the one of `binder`
// has as its partner (a row not made holds none).
std::string free_owners(const TlaBuildContext& context, const TlaLink& link, const TlaEntity& member,
                        const std::string& owners, const std::string& binder) {
  const std::string other = context.names.claim(member.binder + "_2");
  return fmt::format("({0} \\ {{{1}[{2}]: {2} \\in {3} \\ {{{4}}}}})", owners, link.variable, other, link.member_ids,
                     binder);
}

// The made rows of the member side that have no partner.
std::string free_members(const TlaBuildContext& context, const TlaLink& link, const TlaEntity& member) {
  const std::string row = context.names.claim(member.binder + "_2");
  const std::optional<std::string> made = tla_made_term(member, true, row);
  return fmt::format("{{{0} \\in {1}: {2}{3}[{0}] = 0}}", row, link.member_ids, made ? *made + " /\\ " : "",
                     link.variable);
}

// The partners a new row may take of `rows`, the free rows of the other
// side: any or none where the relation is optional; otherwise one of them,
// and none only where there is none.
std::string one_or_none(const TlaLink& link, const std::string& rows) {
  if (link.optional) return fmt::format("{} \\cup {{0}}", rows);
  return fmt::format("IF {0} = {{}} THEN {{0}} ELSE {0}", rows);
}

// A new member row (`binder`) and a new row `taken` of the other side (of
// the same entity, the row itself) each take a partner, or none: the
// member row a free made owner row, the other a made member row that has
// none. Neither is taken twice. Two rows of a mandatory 1:1 of two
// entities that one run makes are each other's partners.
std::string partners_taken(const TlaBuildContext& context, const TlaLink& link, const TlaEntity& member,
                           const std::string& owners, const std::string& binder,
                           std::optional<std::string> taken = std::nullopt) {
  if (taken && !link.optional && link.owner_key != link.member_key)
    return fmt::format("{0}' = [{0} EXCEPT ![{1}] = {2}]", link.variable, binder, *taken);
  const std::string& other = taken ? *taken : binder;
  const std::string row = context.names.claim(member.binder + "_2");
  // Each claims a name: one after the other, so that the names are the same
  // whatever order a compiler evaluates arguments in.
  const std::string owners_free = free_owners(context, link, member, owners, binder);
  const std::string members_free = free_members(context, link, member);
  return fmt::format(
      "\\E v \\in {0} \\cup {{0}}, w \\in {1} \\cup {{0}}: (w # 0 => v # {2}) /\\ "
      "{3}' = [{4} \\in {5} |-> IF {4} = {6} THEN v ELSE IF {4} = w THEN {2} ELSE {3}[{4}]]",
      owners_free, members_free, other, link.variable, row, link.member_ids, binder);
}

// The link through which the member rows belong to their owner, or none:
// an owner or partner function, or with one row each a flag.
const TlaLink* owner_function(const std::vector<TlaLink>& links, EntityKey owner, EntityKey member) {
  for (const TlaLink& link : links)
    if (link.owner_key == owner && link.member_key == member && link.kind != TlaLinkKind::Related) return &link;
  return nullptr;
}

// With one row each: "a /\ b", where either may be TRUE.
std::string both(const std::string& a, const std::string& b) {
  if (a == "TRUE") return b;
  if (b == "TRUE") return a;
  const auto term = [](const std::string& text) {
    return text.find(' ') == std::string::npos ? text : fmt::format("({})", text);
  };
  return fmt::format("{} /\\ {}", term(a), term(b));
}

// A condition on one row, given the name that stands for it.
using RowCondition = std::function<std::string(const std::string& row)>;

// The rows of one entity one deletion takes: those that meet one of the
// conditions.
struct Doomed {
  std::vector<RowCondition> ways;

  std::string of(const std::string& row) const {
    if (ways.size() == 1) return ways.front()(row);
    std::vector<std::string> texts;
    for (const RowCondition& way : ways) {
      const std::string text = way(row);
      if (text == "TRUE") return text;
      texts.push_back(fmt::format("({})", text));
    }
    return fmt::format("{}", fmt::join(texts, " \\/ "));
  }
};

// The held entities in an order in which every owner of a cascade comes
// before its members; none where the cascades run in a circle through two
// entities or more.
std::optional<std::vector<EntityKey>> cascade_order(const std::vector<TlaCascade>& cascades,
                                                    const std::vector<TlaEntity>& entities) {
  std::map<EntityKey, size_t> incoming;
  for (const TlaEntity& entity : entities) incoming[entity.entity] = 0;
  for (const TlaCascade& cascade : cascades)
    if (cascade.owner != cascade.member && incoming.count(cascade.owner) && incoming.count(cascade.member))
      ++incoming[cascade.member];
  std::vector<EntityKey> order;
  std::vector<EntityKey> ready;
  for (const TlaEntity& entity : entities)
    if (incoming[entity.entity] == 0) ready.push_back(entity.entity);
  while (!ready.empty()) {
    const EntityKey next = ready.front();
    ready.erase(ready.begin());
    order.push_back(next);
    for (const TlaCascade& cascade : cascades)
      if (cascade.owner == next && cascade.member != next && incoming.count(cascade.member) &&
          --incoming[cascade.member] == 0)
        ready.push_back(cascade.member);
  }
  if (order.size() != entities.size()) return std::nullopt;
  return order;
}

class RowDeletions {
 public:
  RowDeletions(const TlaBuildContext& context, std::vector<TlaEntity>& entities, const std::vector<TlaLink>& links,
               const std::vector<TlaBeyondFlag>& beyond_flags, std::vector<EntityKey> order)
      : context_(context), entities_(entities), links_(links), beyond_flags_(beyond_flags), order_(std::move(order)) {}

  void add(TlaEntity& owner, TlaAction& action) {
    std::map<EntityKey, Doomed> doomed;
    deleting_ = owner.entity;
    const std::string b = owner.binder;
    // With one row each, every condition is of the one row.
    if (context_.multi_instance)
      doomed[owner.entity].ways.push_back([b](const std::string& row) { return fmt::format("{} = {}", row, b); });
    else
      doomed[owner.entity].ways.push_back([](const std::string&) { return std::string("TRUE"); });
    for (EntityKey key : order_) {
      if (!doomed.count(key)) continue;
      // A row's own entity first, so that what it cascades to sees all of it.
      for (bool own : {true, false})
        for (size_t c = 0; c < context_.index.cascades.size(); ++c) {
          const TlaCascade& cascade = context_.index.cascades[c];
          if (cascade.owner != key || (cascade.member == key) != own) continue;
          if (const TlaEntity* member = held_entity(entities_, cascade.member); member && member->made)
            follow(c, key, doomed);
        }
    }
    write(owner, action, doomed);
  }

 private:
  // The members of the doomed rows of `key` through cascade `c`.
  void follow(size_t c, EntityKey key, std::map<EntityKey, Doomed>& doomed) {
    const TlaCascade& cascade = context_.index.cascades[c];
    if (!context_.multi_instance) {
      // One row each: the member row goes where the owner row goes and it
      // belongs to that row: always, where it must have one and is never
      // made without it; otherwise where its flag says so.
      if (cascade.member == key) return;
      std::string way = doomed[key].of("");
      if (const TlaLink* flag = owner_function(links_, cascade.owner, cascade.member)) {
        way = both(way, flag->variable);
      } else if (cascade.optional) {
        not_modelled(c, "with one row of each, an optional member may belong to the owner row or to none");
        return;
      }
      doomed[cascade.member].ways.push_back([way](const std::string&) { return way; });
      return;
    }
    const TlaLink* link = owner_function(links_, cascade.owner, cascade.member);
    if (!link) {
      not_modelled(c, "the module holds no relation of their rows");
      return;
    }
    const std::string variable = link->variable;
    const Doomed owners = doomed[key];
    const TlaEntity* owner = held_entity(entities_, key);
    RowCondition way;
    if (owners.ways.size() == 1 && key == deleting_) {
      const std::string b = owner->binder;
      way = [variable, b](const std::string& row) { return fmt::format("{}[{}] = {}", variable, row, b); };
    } else {
      const std::string x = context_.names.claim(owner->binder + "_2");
      const std::string ids = owner->id_set;
      way = [variable, owners, x, ids](const std::string& row) {
        return fmt::format("{}[{}] \\in {{{} \\in {}: {}}}", variable, row, x, ids, owners.of(x));
      };
    }
    doomed[cascade.member].ways.push_back(std::move(way));
  }

  void not_modelled(size_t c, std::string_view why) {
    if (!told_.insert(c).second) return;
    const TlaCascade& cascade = context_.index.cascades[c];
    context_.warnings.push_back(fmt::format("the on_delete(cascade) of {} with {} is not modelled: {}; the module "
                                            "keeps rows of {} whose {} row is deleted",
                                            context_.model.entities.get(cascade.member).id,
                                            context_.model.entities.get(cascade.owner).id, why,
                                            context_.model.entities.get(cascade.member).id,
                                            context_.model.entities.get(cascade.owner).id));
  }

  // Replaces what the action writes of `variable` by `update`.
  static void rewrite(TlaAction& action, const std::string& variable, std::string update) {
    const std::string prefix = variable + "' = ";
    std::erase_if(action.updates, [&](const std::string& text) { return text.starts_with(prefix); });
    action.updates.push_back(std::move(update));
  }

  static void writes(TlaAction& action, const std::string& variable) {
    if (std::find(action.writes_outside.begin(), action.writes_outside.end(), variable) == action.writes_outside.end())
      action.writes_outside.push_back(variable);
  }

  void write(TlaEntity& owner, TlaAction& action, const std::map<EntityKey, Doomed>& doomed) {
    // Only the row the action deletes: its own updates say so already.
    auto only_itself = [&](EntityKey key) { return key == owner.entity && doomed.at(key).ways.size() == 1; };
    for (TlaEntity& entity : entities_) {
      auto found = doomed.find(entity.entity);
      if (found == doomed.end() || only_itself(entity.entity)) continue;
      for (size_t i = 0; i < entity.variables.size(); ++i) {
        const std::string& name = entity.variables[i].name;
        if (!context_.multi_instance) {
          const std::string gone = found->second.of("");
          rewrite(action, name,
                  gone == "TRUE" ? fmt::format("{}' = {}", name, entity.unmade[i])
                                 : fmt::format("{0}' = IF {1} THEN {2} ELSE {0}", name, gone, entity.unmade[i]));
        } else {
          const std::string r = context_.names.claim(entity.binder + "_2");
          rewrite(action, name,
                  fmt::format("{0}' = [{1} \\in {2} |-> IF {3} THEN {4} ELSE {0}[{1}]]", name, r, entity.id_set,
                              found->second.of(r), entity.unmade[i]));
        }
        if (&entity != &owner) writes(action, name);
      }
    }
    for (const TlaLink& link : links_) {
      auto member = doomed.find(link.member_key);
      auto gone_owner = doomed.find(link.owner_key);
      const bool member_gone = member != doomed.end() && !only_itself(link.member_key);
      if (!member_gone && gone_owner == doomed.end()) continue;
      if (link.kind == TlaLinkKind::Belongs) {
        // A member row that goes, or whose owner row goes, belongs to none.
        std::vector<std::string> gone;
        if (member_gone) gone.push_back(member->second.of(""));
        if (gone_owner != doomed.end()) gone.push_back(gone_owner->second.of(""));
        const bool always = std::find(gone.begin(), gone.end(), "TRUE") != gone.end();
        std::vector<std::string> each;
        for (const std::string& text : gone) each.push_back(gone.size() == 1 ? text : fmt::format("({})", text));
        rewrite(action, link.variable,
                always ? fmt::format("{}' = FALSE", link.variable)
                       : fmt::format("{0}' = IF {1} THEN FALSE ELSE {0}", link.variable, fmt::join(each, " \\/ ")));
        writes(action, link.variable);
        continue;
      }
      const TlaEntity* member_entity = held_entity(entities_, link.member_key);
      const TlaEntity* owner_entity = held_entity(entities_, link.owner_key);
      if (!member_entity || !owner_entity) continue;
      const std::string r = context_.names.claim(member_entity->binder + "_2");
      const std::string held = fmt::format("{}[{}]", link.variable, r);
      std::string value = held;
      if (gone_owner != doomed.end()) {
        // Rows related to a deleted row relate to none.
        if (only_itself(link.owner_key)) {
          value = link.kind == TlaLinkKind::Related ? fmt::format("{} \\ {{{}}}", held, owner.binder)
                                                    : fmt::format("IF {} = {} THEN 0 ELSE {}", held, owner.binder, held);
        } else {
          const std::string x = context_.names.claim(owner_entity->binder + "_2");
          const std::string gone = fmt::format("{{{} \\in {}: {}}}", x, owner_entity->id_set, gone_owner->second.of(x));
          value = link.kind == TlaLinkKind::Related ? fmt::format("{} \\ {}", held, gone)
                                                    : fmt::format("IF {} \\in {} THEN 0 ELSE {}", held, gone, held);
        }
      }
      if (member_gone)
        value = fmt::format("IF {} THEN {} ELSE {}", member->second.of(r),
                            link.kind == TlaLinkKind::Related ? "{}" : "0", value);
      rewrite(action, link.variable,
              fmt::format("{}' = [{} \\in {} |-> {}]", link.variable, r, member_entity->id_set, value));
      writes(action, link.variable);
    }
    // A row deleted with another loses its flag, as the row the action
    // deletes does by its own update.
    for (const TlaBeyondFlag& flag : beyond_flags_) {
      if (!flag.owner) continue;
      auto gone = doomed.find(*flag.owner);
      const TlaEntity* owner_entity = held_entity(entities_, *flag.owner);
      if (gone == doomed.end() || only_itself(*flag.owner) || !owner_entity) continue;
      if (flag.owner_ids.empty()) {
        const std::string way = gone->second.of("");
        rewrite(action, flag.variable,
                way == "TRUE" ? fmt::format("{}' = FALSE", flag.variable)
                              : fmt::format("{0}' = IF {1} THEN FALSE ELSE {0}", flag.variable, way));
      } else {
        const std::string r = context_.names.claim(owner_entity->binder + "_2");
        rewrite(action, flag.variable,
                fmt::format("{0}' = [{1} \\in {2} |-> IF {3} THEN FALSE ELSE {0}[{1}]]", flag.variable, r,
                            flag.owner_ids, gone->second.of(r)));
      }
      writes(action, flag.variable);
    }
  }

  const TlaBuildContext& context_;
  std::vector<TlaEntity>& entities_;
  const std::vector<TlaLink>& links_;
  const std::vector<TlaBeyondFlag>& beyond_flags_;
  const std::vector<EntityKey> order_;
  // The entity whose row the action deletes.
  EntityKey deleting_;
  std::set<size_t> told_;
};

}  // namespace

std::vector<std::pair<EntityKey, std::string>> tla_partners_needed(const TlaBuildContext& context,
                                                                   const std::vector<TlaEntity>& entities,
                                                                   const TlaEntity& member) {
  std::vector<std::pair<EntityKey, std::string>> needed;
  auto owners = context.index.owners_needed.find(member.entity);
  if (owners == context.index.owners_needed.end()) return needed;
  for (EntityKey key : owners->second) {
    const TlaEntity* owner = held_entity(entities, key);
    if (!owner || !owner->made) continue;
    if (!context.multi_instance) {
      // One row each: the member row belongs to the one row of the other side.
      needed.emplace_back(key, *owner->made);
      continue;
    }
    const std::string row = context.names.claim(owner->binder + "_2");
    needed.emplace_back(key, fmt::format("\\E {0} \\in {1}: {2}[{0}]", row, owner->id_set, *owner->made));
  }
  return needed;
}

void tla_relate_new_rows(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                         const std::vector<TlaLink>& links) {
  // With two rows each, the owner a new row takes is a made row already,
  // where the relation has an owner function; the other relations of the
  // pair (the first one has it) ask in a guard.
  std::set<std::pair<EntityKey, EntityKey>> chosen;
  for (const TlaLink& link : links)
    if (link.kind == TlaLinkKind::Owner && !link.optional) chosen.emplace(link.member_key, link.owner_key);
  for (TlaEntity& member : entities)
    for (const auto& [owner, guard] : tla_partners_needed(context, entities, member))
      if (!chosen.count({member.entity, owner}))
        for (TlaAction& action : member.actions)
          if (action.creates) {
            action.guards.push_back(guard);
            action.partners.push_back(owner);
            action.asks.push_back(owner);
          }
  for (const TlaLink& link : links) {
    TlaEntity* member = held_entity(entities, link.member_key);
    if (!member || !link.chosen_at_creation) continue;
    TlaEntity* owner = held_entity(entities, link.owner_key);
    const std::string owners = made_rows(context, owner, *member, link.owner_ids);
    const std::string& binder = member->binder;
    const bool creates = std::any_of(member->actions.begin(), member->actions.end(),
                                     [](const TlaAction& action) { return action.creates; });
    std::string choice;
    switch (link.kind) {
      case TlaLinkKind::Related:
        choice = tla_update_choice(true, link.variable, binder, "SUBSET " + owners);
        break;
      case TlaLinkKind::Owner:
        choice = tla_update_choice(true, link.variable, binder,
                                   link.optional ? fmt::format("{} \\cup {{0}}", owners) : owners);
        break;
      case TlaLinkKind::Partner:
        if (!creates) break;
        // A row of its own entity both takes a partner and may be taken.
        if (owner == member) {
          choice = partners_taken(context, link, *member, owners, binder);
          break;
        }
        choice = fmt::format("\\E v \\in {}: {}' = [{} EXCEPT ![{}] = v]",
                             one_or_none(link, free_owners(context, link, *member, owners, binder)), link.variable,
                             link.variable, binder);
        break;
      case TlaLinkKind::Belongs: continue;  // chosen by tla_belonging_flags
    }
    // A deleted row holds no relation, as one not made yet.
    const std::string none = tla_update(true, link.variable, binder, link.kind == TlaLinkKind::Related ? "{}" : "0");
    for (TlaAction& action : member->actions)
      if (action.creates || action.deletes) {
        action.updates.push_back(action.creates ? choice : none);
        action.writes_outside.push_back(link.variable);
        if (action.creates && owner && owner->made && owner != member) {
          action.partners.push_back(owner->entity);
          // An owner it must have is chosen among the made rows: there is one.
          if (link.kind == TlaLinkKind::Owner && !link.optional) action.asks.push_back(owner->entity);
        }
      }
    // A new row of the other side of a 1:1 is taken as partner by a made
    // row that has none (where the relation is optional, maybe by none).
    if (link.kind != TlaLinkKind::Partner || !owner || owner == member) continue;
    const std::string taken =
        fmt::format("\\E w \\in {}: {}' = IF w = 0 THEN {} ELSE [{} EXCEPT ![w] = {}]",
                    one_or_none(link, free_members(context, link, *member)), link.variable, link.variable,
                    link.variable, owner->binder);
    for (TlaAction& action : owner->actions)
      if (action.creates) {
        action.updates.push_back(taken);
        action.writes_outside.push_back(link.variable);
      }
  }
}

void tla_join_partner_choices(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                              const std::vector<TlaLink>& links,
                              std::vector<std::pair<size_t, std::vector<const TlaAction*>>>& touched,
                              std::deque<TlaAction>& store) {
  // The piece of the run that makes a row of `key` (or, `or_deletes`,
  // deletes one), held: its entity's place in `touched` and its own.
  auto making = [&](EntityKey key, bool or_deletes = false) -> std::optional<std::pair<size_t, size_t>> {
    for (size_t t = 0; t < touched.size(); ++t) {
      if (entities[touched[t].first].entity != key) continue;
      for (size_t p = 0; p < touched[t].second.size(); ++p) {
        const TlaAction& piece = *touched[t].second[p];
        if ((piece.creates || (or_deletes && piece.deletes)) && piece.beyond.empty()) return std::make_pair(t, p);
      }
    }
    return std::nullopt;
  };
  for (const TlaLink& link : links) {
    if ((link.kind != TlaLinkKind::Partner && link.kind != TlaLinkKind::Belongs) || link.member_key == link.owner_key)
      continue;
    const bool flag = link.kind == TlaLinkKind::Belongs;
    const std::optional<std::pair<size_t, size_t>> member_piece = making(link.member_key, flag);
    const std::optional<std::pair<size_t, size_t>> owner_piece = making(link.owner_key);
    if (!member_piece || !owner_piece) continue;
    const TlaEntity& member = entities[touched[member_piece->first].first];
    const TlaEntity& owner = entities[touched[owner_piece->first].first];
    auto writes_link = [&](const std::string& text) {
      return !tla_text::mentions(text, {link.variable}).primed.empty();
    };
    const TlaAction& owner_made = *touched[owner_piece->first].second[owner_piece->second];
    if (std::none_of(owner_made.updates.begin(), owner_made.updates.end(), writes_link)) continue;
    // With one row each, the member row's own choice (from the owner row as
    // the run leaves it), or its deletion, stands for both.
    if (!flag) {
      // The member's piece takes the choices of both rows; the owner's, none.
      TlaAction joined = *touched[member_piece->first].second[member_piece->second];
      for (std::string& update : joined.updates)
        if (writes_link(update))
          update = partners_taken(context, link, member, made_rows(context, &owner, member, link.owner_ids),
                                  member.binder, owner.binder);
      store.push_back(std::move(joined));
      touched[member_piece->first].second[member_piece->second] = &store.back();
    }
    TlaAction made = owner_made;
    std::erase_if(made.updates, writes_link);
    std::erase(made.writes_outside, link.variable);
    store.push_back(std::move(made));
    touched[owner_piece->first].second[owner_piece->second] = &store.back();
  }
}

std::string tla_partner_may_lack(const Model& model, const Predicate& relation, std::string_view first,
                                 std::string_view second, bool self) {
  const std::string declared = tla_relation_text(model, relation);
  if (self)
    return fmt::format("{1} is not optional, but a 1:1 adds no column: a row of {0} that a use case makes takes a "
                       "partner no other row has, or none, so `has`, `none` and `.along(...)` over the relation may "
                       "find such a row with no partner",
                       first, declared);
  return fmt::format("{2} is not optional, but a 1:1 adds no column: rows of {0} and {1} that one run makes are "
                     "partners, and a row made alone takes a made row of the other side that has no partner, or none "
                     "where there is no such row, so `has`, `none` and `.along(...)` over the relation may find a row "
                     "with no partner",
                     first, second, declared);
}

void tla_belonging_flags(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                         std::vector<TlaLink>& links) {
  if (context.multi_instance) return;
  // The member and owner of each flag, and whether the relation is a 1:1.
  std::vector<std::tuple<EntityKey, EntityKey, bool>> wanted;
  for (const TlaCascade& cascade : context.index.cascades) {
    TlaEntity* member = held_entity(entities, cascade.member);
    TlaEntity* owner = held_entity(entities, cascade.owner);
    // A mandatory member of 1:N or N:1 is made only beside a made owner row,
    // and one there from the start belongs to the one owner row; a row of a
    // mandatory 1:1 takes the other side's row where that is made, and is
    // taken by it where it is made later: it always belongs. A member that
    // is its own owner goes with itself.
    if (!member || !owner || member == owner || !member->made || !owner->made ||
        !context.index.deleted.count(cascade.owner) || !cascade.optional)
      continue;
    wanted.emplace_back(cascade.member, cascade.owner, cascade.one_to_one);
  }
  // An optional relation a run's tie or a property reads.
  for (const auto& [member, owner] : tla_flagged_pairs(context, entities))
    if (held_entity(entities, member) && held_entity(entities, owner))
      wanted.emplace_back(member, owner,
                          context.index.relations_between(member, owner).front()->kind == EdgeKind::RelateOneToOne);
  for (const auto& [member_key, owner_key, one_to_one] : wanted) {
    if (owner_function(links, owner_key, member_key)) continue;
    TlaEntity* member = held_entity(entities, member_key);
    TlaEntity* owner = held_entity(entities, owner_key);
    TlaLink flag{member->entity_id, owner->entity_id,
                 context.names.claim(fmt::format("{}_of_{}", sanitize_tla_ident(member->entity_id),
                                                 sanitize_tla_ident(owner->entity_id))),
                 "", "", member_key, owner_key, true, TlaLinkKind::Belongs};
    // A row there from the start relates only to a row there from the
    // start: it belongs to none where the owner's rows come later (a 1:1
    // partner is then taken as a row of either side is made).
    flag.chosen_at_creation = member->created || owner->created;
    flag.loses_owner = context.index.deleted.count(owner_key) != 0;
    // A new member row may belong to the owner row or not, never while that
    // row is not made as the run leaves it.
    auto may_belong = [&](const TlaEntity& other) {
      return other.made ? fmt::format("{}' \\in {{FALSE, {}}}", flag.variable, *other.made)
                        : fmt::format("{}' \\in BOOLEAN", flag.variable);
    };
    for (TlaAction& action : member->actions) {
      if (!action.creates && !action.deletes) continue;
      // A deleted row belongs to none, as one not made yet.
      action.updates.push_back(action.creates ? may_belong(*owner) : fmt::format("{}' = FALSE", flag.variable));
      action.writes_outside.push_back(flag.variable);
      if (action.creates && owner->made) action.partners.push_back(owner->entity);
    }
    // A new owner row of a 1:1 may be taken by the member row where that
    // row is made with no partner: with one row each, where it belongs to
    // none, as it does while no owner row is made. Where the same run makes
    // or deletes the member row, that row's choice stands for both
    // (tla_join_partner_choices).
    if (one_to_one)
      for (TlaAction& action : owner->actions)
        if (action.creates) {
          action.updates.push_back(may_belong(*member));
          action.writes_outside.push_back(flag.variable);
        }
    links.push_back(std::move(flag));
  }
}

void tla_delete_related_rows(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                             const std::vector<TlaLink>& links, const std::vector<TlaBeyondFlag>& beyond_flags) {
  // The rows of an N:M relation are related through no foreign key of
  // either side: its cascade can only take the pairs away, as deleting a row
  // already does.
  for (const auto& [first, second] : context.index.many_to_many_cascades)
    if (context.index.deleted.count(first) || context.index.deleted.count(second))
      context.warnings.push_back(fmt::format(
          "the on_delete(cascade) of the N:M relation between {0} and {1} deletes no row: neither side belongs to a "
          "row of the other; a deleted row of {0} or {1} is only taken out of the rows related to it",
          context.model.entities.get(first).id, context.model.entities.get(second).id));
  if (context.index.cascades.empty() && links.empty()) return;
  std::optional<std::vector<EntityKey>> order = cascade_order(context.index.cascades, entities);
  if (!order) {
    push_tla_fatal(context.warnings, TlaFatal::StepUnexported,
                   "the on_delete(cascade) relations run in a circle through several entities, which the module "
                   "cannot follow",
                   "let the cascades run one way: drop the `on_delete(cascade)` of one relation of the circle");
    return;
  }
  RowDeletions deletions(context, entities, links, beyond_flags, std::move(*order));
  for (TlaEntity& owner : entities)
    for (TlaAction& action : owner.actions)
      if (action.deletes && !action.creates) deletions.add(owner, action);
}

}  // namespace trovlet
