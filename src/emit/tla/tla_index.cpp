/*
 * Gathers a model's statements by entity, use case, event and pair of entities, so that later
 * lookups need no scan of the model. `build_tla_index` fills the maps in passes; the statements
 * and relations it holds are pointers into the model, which must outlive the index and keep those
 * records in place. Pairs are keyed smaller entity first, both when written and when read, so
 * callers may name the two in either order. `tla_relation_sides` decides which entity refers to
 * the other, and both the grouping of relations and the warning about ambiguous reads rest on it.
 */
#include "emit/tla/tla_context.h"

#include <algorithm>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "core/state/transition_steps.h"
#include "support/ascii_case.h"
#include "syntax/format/quoting.h"

namespace trovlet {

// An entity without statements gets one shared empty record, so the lookup adds nothing to the
// index and the reference stays valid.
const EntityStatements& TlaIndex::statements(EntityKey entity) const {
  static const EntityStatements kNone;
  auto found = entities.find(entity);
  return found == entities.end() ? kNone : found->second;
}

// The relations come in the order the model declares them. A relation of an entity to itself is
// not kept here, so asking for one entity twice gives the empty list.
const std::vector<const Predicate*>& TlaIndex::relations_between(EntityKey a, EntityKey b) const {
  static const std::vector<const Predicate*> kNone;
  auto found = relations.find(std::minmax(a, b));
  return found == relations.end() ? kNone : found->second;
}

// None for a predicate that is no relation or whose ends are not both entities.
std::optional<TlaRelationSides> tla_relation_sides(const Predicate& predicate) {
  TlaLinkKind kind = TlaLinkKind::Owner;
  switch (predicate.kind) {
    case EdgeKind::RelateOneToMany:
    case EdgeKind::RelateManyToOne: break;
    case EdgeKind::RelateOneToOne: kind = TlaLinkKind::Partner; break;
    case EdgeKind::RelateManyToMany: kind = TlaLinkKind::Related; break;
    default: return std::nullopt;
  }
  std::optional<EntityKey> subject = predicate.subject.as<NodeKind::Entity>();
  std::optional<EntityKey> object = predicate.object.as<NodeKind::Entity>();
  if (!subject || !object) return std::nullopt;
  // The member is the side that refers. For N:1 and 1:1 that is the subject; for 1:N it is the
  // object, so `A` 1:N `B` gives member `B` and owner `A`. N:M takes the object as member too.
  const bool first_refers = predicate.kind == EdgeKind::RelateManyToOne || predicate.kind == EdgeKind::RelateOneToOne;
  return TlaRelationSides{first_refers ? *subject : *object, first_refers ? *object : *subject, kind};
}

// Writes the relation as a `relate(...)` call, chaining only the modifiers it has, so that two
// relations between the same entities can be told apart in a message.
std::string tla_relation_text(const Model& model, const Predicate& predicate) {
  std::string text = fmt::format("relate({}, {}, {})", element_id(model, predicate.subject),
                                 element_id(model, predicate.object), edge_kind_label(predicate.kind));
  if (predicate.optional) text += ".optional()";
  if (const RelateActions* actions = relate_actions_of(model, predicate)) {
    if (actions->on_delete) text += fmt::format(".on_delete({})", format_word(*actions->on_delete));
    if (actions->on_update) text += fmt::format(".on_update({})", format_word(*actions->on_update));
  }
  return text;
}

std::optional<std::string> tla_relation_read_warning(const Model& model, const TlaIndex& index, const TlaLink& read,
                                                     std::string_view rule, std::string_view choose) {
  const std::vector<const Predicate*>& relations = index.relations_between(read.member_key, read.owner_key);
  // With fewer than two relations nothing is ambiguous. Past this point at least one other
  // relation exists, which `others.back()` below relies on.
  if (relations.size() < 2) return std::nullopt;
  auto written = [&](const Predicate& relation) { return fmt::format("`{}`", tla_relation_text(model, relation)); };
  // The first declared whose sides are the link's; the others.
  auto held = std::find_if(relations.begin(), relations.end(), [&](const Predicate* relation) {
    const std::optional<TlaRelationSides> sides = tla_relation_sides(*relation);
    return sides && sides->member == read.member_key && sides->owner == read.owner_key &&
           (sides->kind == read.kind || read.kind == TlaLinkKind::Belongs);
  });
  // When no relation has the link's sides and kind, the first declared stands in, so `held` can be
  // dereferenced below.
  if (held == relations.end()) held = relations.begin();
  std::vector<std::string> others;
  for (const Predicate* relation : relations)
    if (relation != *held) others.push_back(written(*relation));
  // The last one is split off for the wording: one other reads "`B` joins", three read "`B`, `C`
  // and `D` join".
  const std::string last = others.back();
  others.pop_back();
  return fmt::format("{} reads rows of {} and {} through {}, the first relation declared between them; {} {} them "
                     "too, and the rule does not say which: {}",
                     rule, element_id(model, (*held)->subject), element_id(model, (*held)->object), written(**held),
                     others.empty() ? last : fmt::format("{} and {}", fmt::join(others, ", "), last),
                     others.empty() ? "joins" : "join", choose);
}

LinkIndex::LinkIndex(const std::vector<TlaLink>& links) {
  // The index keeps the address of each link, so the vector passed in must outlive it and must not
  // reallocate.
  for (const TlaLink& link : links) by_pair_.emplace(std::minmax(link.member_key, link.owner_key), &link);
}

std::string tla_link_condition(const TlaLink& link, std::string_view member, std::string_view owner) {
  // With one row each, the flag says it of the one pair.
  if (link.kind == TlaLinkKind::Belongs) return link.variable;
  // Here the variable maps a member to a set of owners, hence membership; in the last case it maps
  // a member to a single owner, hence equality.
  if (link.kind == TlaLinkKind::Related) return fmt::format("{} \\in {}[{}]", owner, link.variable, member);
  return fmt::format("{}[{}] = {}", link.variable, member, owner);
}

const TlaLink* LinkIndex::find(EntityKey a, EntityKey b) const {
  auto found = by_pair_.find(std::minmax(a, b));
  return found == by_pair_.end() ? nullptr : found->second;
}

TlaIndex build_tla_index(const Model& model) {
  TlaIndex index;
  for (const InvariantRule& rule : model.invariant_rules) index.entities[rule.entity].invariants.push_back(&rule);
  for (const EntityRule& rule : model.forbidden_rules) index.entities[rule.entity].forbidden.push_back(&rule);
  for (const EntityRule& rule : model.required_rules) index.entities[rule.entity].required.push_back(&rule);
  for (const EntityRule& rule : model.exclusive_rules) index.entities[rule.entity].exclusive.push_back(&rule);
  for (const SetEffect& effect : model.set_effects) {
    EntityStatements& statements = index.entities[effect.entity];
    statements.set_effects.push_back(&effect);
    // Effects are listed twice, in declared order and by the use case or event that causes them;
    // both lists point to the same record.
    statements.set_effects_by_source[effect.actor].push_back(&effect);
  }
  for (const ComparisonEffect& effect : model.comparison_effects) {
    EntityStatements& statements = index.entities[effect.entity];
    statements.comparison_effects.push_back(&effect);
    statements.comparison_effects_by_source[effect.actor].push_back(&effect);
  }
  for (const StateTransition& transition : model.state_transitions)
    index.entities[transition.entity].transitions.push_back(&transition);
  for (const Predicate& predicate : model.predicates) {
    if (predicate.kind != EdgeKind::Raises) continue;
    std::optional<UseCaseKey> usecase = predicate.subject.as<NodeKind::UseCase>();
    std::optional<EventKey> event = predicate.object.as<NodeKind::Event>();
    if (!usecase || !event) continue;
    // Stored in both directions. A pair stated twice is entered twice, so readers of these lists
    // must allow for repeats.
    index.raisers[*event].push_back(*usecase);
    index.raised[*usecase].push_back(*event);
  }
  for (const MultiEntityForbidden& rule : model.multi_entity_forbidden)
    if (rule.along) index.on_paths.insert(rule.along->begin(), rule.along->end());
  for (const MultiEntityInvariant& rule : model.multi_entity_invariants)
    if (rule.along) index.on_paths.insert(rule.along->begin(), rule.along->end());
  for (auto [usecase, record] : model.usecases) {
    // Indexing creates an empty set, so every use case has an entry in both maps even if it
    // creates or deletes nothing.
    index.makes[usecase];
    index.deletes[usecase];
  }
  for (auto [entity, record] : model.entities) {
    std::set<UseCaseKey>& accessed_by = index.accessed_by[entity];
    for (const EntityAccess& access : entity_accesses(model, entity)) {
      accessed_by.insert(access.usecase);
      if (access.kind == StepKind::Delete) {
        // Only entities a use case deletes itself are entered here; those reached by cascades are
        // added to `deleted` at the end, and `deletes` stays with the direct ones.
        index.deleted.insert(entity);
        index.deletes[access.usecase].insert(entity);
      }
      if (access.kind == StepKind::Create) {
        index.created.insert(entity);
        index.makes[access.usecase].insert(entity);
      }
    }
  }
  for (const Predicate& predicate : model.predicates) {
    if (predicate.kind != EdgeKind::RelateOneToMany && predicate.kind != EdgeKind::RelateManyToOne &&
        predicate.kind != EdgeKind::RelateOneToOne && predicate.kind != EdgeKind::RelateManyToMany)
      continue;
    const RelateActions* actions = relate_actions_of(model, predicate);
    // The action's case does not matter: `CASCADE` counts as `cascade`.
    if (!actions || !actions->on_delete || !equal_ignoring_ascii_case(*actions->on_delete, "cascade")) continue;
    std::optional<EntityKey> subject = predicate.subject.as<NodeKind::Entity>();
    std::optional<EntityKey> object = predicate.object.as<NodeKind::Entity>();
    if (!subject || !object) continue;
    if (predicate.kind == EdgeKind::RelateManyToMany) {
      // Neither side owns the other in an N:M relation, so these pairs are kept apart and do not
      // spread `deleted` below.
      index.many_to_many_cascades.emplace_back(*subject, *object);
      continue;
    }
    // A 1:1 is read as an N:1: the first entity refers to the second, and
    // deleting a row of the second deletes its partner of the first.
    const bool to_one = predicate.kind != EdgeKind::RelateOneToMany;
    index.cascades.push_back({to_one ? *object : *subject, to_one ? *subject : *object, predicate.optional,
                              predicate.kind == EdgeKind::RelateOneToOne});
  }
  // Walking the predicates in order makes the front of each list the first relation declared,
  // which the read warning names.
  for (const Predicate& predicate : model.predicates)
    if (std::optional<TlaRelationSides> sides = tla_relation_sides(predicate); sides && sides->member != sides->owner)
      index.relations[std::minmax(sides->member, sides->owner)].push_back(&predicate);
  std::set<std::pair<EntityKey, EntityKey>> owned;
  for (const Predicate& predicate : model.predicates) {
    // Only 1:N and N:1 relations that are not optional make a member need an owner.
    if ((predicate.kind != EdgeKind::RelateOneToMany && predicate.kind != EdgeKind::RelateManyToOne) ||
        predicate.optional)
      continue;
    std::optional<EntityKey> subject = predicate.subject.as<NodeKind::Entity>();
    std::optional<EntityKey> object = predicate.object.as<NodeKind::Entity>();
    if (!subject || !object || *subject == *object) continue;
    const bool many_to_one = predicate.kind == EdgeKind::RelateManyToOne;
    const EntityKey member = many_to_one ? *subject : *object, owner = many_to_one ? *object : *subject;
    // Two required relations between the same member and owner list that owner once, at its first
    // declaration.
    if (owned.emplace(member, owner).second) index.owners_needed[member].push_back(owner);
  }
  // Repeats until a pass adds nothing, since cascades may be listed in any order. With `A` deleted
  // and the cascades `B` to `C`, then `A` to `B`, the first pass adds `B`, the second `C`, and the
  // third ends the loop. Cycles end too, as an entity is added only once. This must follow the
  // passes that fill `cascades` and `deleted`.
  for (bool grew = !index.cascades.empty(); grew;) {
    grew = false;
    for (const TlaCascade& cascade : index.cascades)
      if (index.deleted.count(cascade.owner)) grew |= index.deleted.insert(cascade.member).second;
  }
  return index;
}

}  // namespace trovlet
