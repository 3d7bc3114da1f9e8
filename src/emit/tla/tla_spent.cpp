#include "emit/tla/tla_spent.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "emit/tla/tla_actions.h"
#include "emit/tla/tla_build.h"
#include "emit/tla/tla_entity.h"
#include "emit/tla/tla_temporal.h"
#include "emit/tla/tla_text.h"

namespace trovlet {

namespace {

// No row refers to a row of the entity, and its own rows refer to others
// only as members of N:1 relations (of a 1:1, a row holding a partner keeps
// others from taking it).
bool refers_only_as_member(const Model& model, EntityKey entity) {
  for (const Predicate& predicate : model.predicates) {
    const std::optional<TlaRelationSides> sides = tla_relation_sides(predicate);
    if (!sides) continue;
    if (sides->owner == entity) return false;
    if (sides->member == entity && sides->kind != TlaLinkKind::Owner) return false;
  }
  return true;
}

// Where a step of the entity is possible on its row: the guards of each of
// its actions but its creations, less the made flag, of that row's columns
// only. None where some action asks nothing more of the row (a deletion, a
// set with no transition), or reads what is not the row's own.
std::optional<std::vector<std::string>> workable(const TlaEntity& entity, bool multi_instance,
                                                 const tla_text::Names& others) {
  const std::string made = *tla_made_term(entity, multi_instance);
  std::vector<std::string> ways;
  for (const TlaAction& action : entity.actions) {
    if (action.creates) continue;
    std::vector<std::string> guards;
    for (const std::string& guard : action.guards) {
      if (guard == made) continue;
      if (!tla_text::mentions(guard, others).read.empty()) return std::nullopt;
      guards.push_back(guard);
    }
    if (guards.empty()) return std::nullopt;
    const std::string way = fmt::format("({})", tla_conjunction(guards));
    if (std::find(ways.begin(), ways.end(), way) == ways.end()) ways.push_back(way);
  }
  return ways;
}

}  // namespace

std::string tla_live_term(const TlaEntity& entity, bool multi_instance, std::string_view row) {
  if (entity.live.empty() || !multi_instance || row.empty()) return entity.live;
  return tla_text::at_row(entity.live, entity.binder, row);
}

void tla_free_spent_slots(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                          const std::vector<TlaLink>& links) {
  const std::set<EntityKey> read = tla_entities_checks_read(context.model);
  for (TlaEntity& entity : entities) {
    if (!entity.created || !entity.made || read.count(entity.entity) ||
        !refers_only_as_member(context.model, entity.entity))
      continue;
    // What the other entities and the relations hold, and the clock: a row
    // spent by what it holds itself stays spent whatever they do.
    tla_text::Names others = {std::string(tla_text::kClock)};
    for (const TlaLink& link : links) others.insert(link.variable);
    for (const TlaEntity& other : entities)
      if (&other != &entity)
        for (const TlaVariable& variable : other.variables) others.insert(variable.name);
    const std::optional<std::vector<std::string>> ways = workable(entity, context.multi_instance, others);
    // No other entity's step reads the row's columns.
    tla_text::Names columns;
    for (const TlaVariable& variable : entity.variables)
      if (variable.name != *entity.made) columns.insert(variable.name);
    const bool read_elsewhere = std::any_of(entities.begin(), entities.end(), [&](const TlaEntity& other) {
      return &other != &entity && std::any_of(other.actions.begin(), other.actions.end(), [&](const TlaAction& a) {
               return std::any_of(a.guards.begin(), a.guards.end(),
                                  [&](const std::string& t) { return !tla_text::mentions(t, columns).read.empty(); }) ||
                      std::any_of(a.updates.begin(), a.updates.end(),
                                  [&](const std::string& t) { return !tla_text::mentions(t, columns).read.empty(); });
             });
    });
    if (!ways || ways->empty() || read_elsewhere) continue;
    const std::vector<std::string> old_free = tla_free_slot_guards(entity, context.multi_instance);
    entity.live = ways->size() == 1 ? ways->front() : fmt::format("({})", fmt::join(*ways, " \\/ "));
    const std::vector<std::string> free = tla_free_slot_guards(entity, context.multi_instance);
    for (TlaAction& action : entity.actions)
      if (action.creates)
        for (std::string& guard : action.guards)
          if (guard == old_free.front()) guard = free.front();
  }
}

}  // namespace trovlet
