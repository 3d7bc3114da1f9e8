/*
 * Works out which column carries an entity's lifecycle and which State elements stand for its
 * values. index_lifecycles scans the model once, and the lookups then read that index, which holds
 * positions in the model's tables and so fits only the model it was built from, unchanged. An
 * entity's transitions are tried first, then its Enum columns; the resulting map from State to
 * value name is turned into a record with ordered states, transitions and end points.
 * entity_lifecycles does this for the whole model and adds column-only records for entities that
 * have no lifecycle but are named by effects or rules.
 */
#include "core/state/entity_lifecycle.h"

#include <algorithm>

#include "core/query/order_by_id.h"
#include "support/ascii_case.h"

namespace trovlet {

namespace {

// Null stands both for a column that doesn't exist and for one that is not an Enum; callers treat
// the two alike.
const ColumnDef* enum_column(const EntityRecord& entity, std::string_view name) {
  const ColumnDef* column = find_column(entity, name);
  return column && column->column_type.kind == ColumnTypeKind::Enum ? column : nullptr;
}

const ColumnDef* first_enum_column(const EntityRecord& entity) {
  for (const ColumnDef& column : entity.columns)
    if (column.column_type.kind == ColumnTypeKind::Enum) return &column;
  return nullptr;
}

// The first State of `keys` that stands for no other entity's state.
std::optional<StateKey> first_free(const LifecycleIndex& index, const std::vector<StateKey>& keys,
                                   EntityKey entity) {
  // A State with no recorded owner is free, and so is one already owned by this entity. Later keys
  // in the list are tried when the first belongs to another entity.
  for (StateKey key : keys) {
    auto owner = index.state_entities.find(key);
    if (owner == index.state_entities.end() || owner->second == entity) return key;
  }
  return std::nullopt;
}

// The State element a transition end of the entity names: the first in slot
// order whose id is the prefix and the canonical name, or the name ignoring
// ASCII case, or the prefix and the name as written; a State that another
// entity's transitions stand on is never this entity's.
std::optional<StateKey> transition_state(const LifecycleIndex& index, EntityKey entity, const std::string& prefix,
                                         const std::string& canonical, const std::string& written) {
  // The three lookups compete by slot and not by the order in which they are tried. For entity
  // Order, a transition end "paid" and a variant PAID, the candidates are Order_PAID, Order_paid
  // and ids equal to "paid" ignoring case. If Paid is in slot 2 and Order_PAID in slot 5, Paid is
  // chosen.
  std::optional<StateKey> best;
  auto consider = [&](const auto& map, const auto& id) {
    auto it = map.find(id);
    if (it == map.end()) return;
    std::optional<StateKey> key = first_free(index, it->second, entity);
    if (key && (!best || key->index < best->index)) best = key;
  };
  consider(index.states_by_id, prefix + canonical);
  consider(index.states_by_id, prefix + written);
  // Case is ignored only for the name without prefix: with the prefix Order_, an id such as
  // ORDER_PAID is not found through "paid".
  consider(index.states_by_folded_id, ascii_lowered(written));
  return best;
}

// The column of the entity's transitions a lifecycle follows: the least
// status-like one in byte order, else the least; none without transitions.
std::optional<std::string_view> transition_column(const Model& model, std::span<const uint32_t> positions) {
  // The view points into the model's transition table, so it must not outlive the model or a
  // change to that table. Callers that keep the name copy it into a string.
  std::optional<std::string_view> chosen;
  for (uint32_t position : positions) {
    const std::string_view column = model.state_transitions[position].column;
    if (!chosen || before_as_lifecycle_column(column, *chosen)) chosen = column;
  }
  return chosen;
}

// The lifecycle column of the entity's transitions, when some transition
// end on it names a State element; each such State goes to `on_state` with
// the end's canonical name. Without `on_state` the first such end ends the walk.
template <class OnState>
std::optional<std::string_view> transition_lifecycle(const Model& model, const LifecycleIndex& index,
                                                     EntityKey entity, OnState* on_state) {
  // Both the full map and the column-only query use this walk, so they can't disagree on whether
  // the transitions give a lifecycle. The column is fixed before any State is looked up: if no end
  // on it names a State, the entity's other transition columns are not tried.
  const std::span<const uint32_t> positions = positions_in(index.transitions, entity);
  const std::optional<std::string_view> lifecycle = transition_column(model, positions);
  if (!lifecycle) return std::nullopt;
  const EntityRecord& record = model.entities.get(entity);
  // Null when the column is no Enum; the names then stay as the transitions write them.
  const ColumnDef* column = enum_column(record, *lifecycle);
  const std::string prefix = record.id + "_";
  bool found = false;
  for (uint32_t position : positions) {
    const StateTransition& transition = model.state_transitions[position];
    if (transition.column != *lifecycle) continue;
    for (const std::string* written : {&transition.from, &transition.to}) {
      // A declared variant replaces the written spelling when they differ only in case, so "paid"
      // becomes PAID if the column declares PAID. The names in the map then equal the variants,
      // which build_lifecycle_record needs to look them up.
      const std::string* canonical = written;
      if (column)
        if (const std::optional<size_t> at = variant_position_ignoring_case(*column, *written))
          canonical = &column->column_type.variants[*at];
      if (std::optional<StateKey> state = transition_state(index, entity, prefix, *canonical, *written)) {
        // One match is enough to answer which column it is, and without a visitor there is nothing
        // more to collect.
        if (!on_state) return lifecycle;
        found = true;
        (*on_state)(*state, *canonical);
      }
    }
  }
  // Transitions that name no State count as no lifecycle, which lets the caller go on to the Enum
  // columns.
  if (!found) return std::nullopt;
  return lifecycle;
}

std::optional<LifecycleStateMap> from_transitions(const Model& model, const LifecycleIndex& index,
                                                  EntityKey entity) {
  LifecycleStateMap map;
  // A State reached from several ends is stored once, under the name of the last end visited.
  auto on_state = [&](StateKey state, const std::string& name) { map.states[state] = name; };
  const std::optional<std::string_view> column = transition_lifecycle(model, index, entity, &on_state);
  if (!column) return std::nullopt;
  map.column = std::string(*column);
  return map;
}

// The first Enum column at least half of whose variants are State ids.
const ColumnDef* enum_lifecycle_column(const Model& model, const LifecycleIndex& index, EntityKey entity) {
  // Columns are tried in declaration order and the first that qualifies is taken, even if a later
  // one has more matching variants.
  for (const ColumnDef& column : model.entities.get(entity).columns) {
    const std::vector<std::string>& variants = column.column_type.variants;
    if (column.column_type.kind != ColumnTypeKind::Enum || variants.empty()) continue;
    // Variants must equal a State id exactly here: neither the entity prefix nor a difference in
    // case is accepted, unlike for transition ends.
    const auto k = std::count_if(variants.begin(), variants.end(),
                                 [&](const std::string& v) { return index.states_by_id.count(v) != 0; });
    // Doubling k avoids rounding: one match of two variants is enough, but of three variants one
    // gives 2 < 3 and is rejected, while two give 4 and pass.
    if (k == 0 || 2 * static_cast<size_t>(k) < variants.size()) continue;
    return &column;
  }
  return nullptr;
}

std::optional<LifecycleStateMap> from_enum_columns(const Model& model, const LifecycleIndex& index,
                                                   EntityKey entity) {
  const ColumnDef* column = enum_lifecycle_column(model, index, entity);
  if (!column) return std::nullopt;
  LifecycleStateMap map{column->name, {}};
  for (const std::string& variant : column->column_type.variants) {
    auto it = index.states_by_id.find(variant);
    // Up to half of the variants may have no State; they are left out of the map.
    if (it == index.states_by_id.end()) continue;
    // Several States can share one id, and each of them gets the variant's name.
    for (StateKey state : it->second) map.states.try_emplace(state, variant);
  }
  return map;
}

// The keys of `names` that have a State, sorted stably by State id.
std::vector<StateKey> keys_by_state_id(const Model& model, const std::vector<std::string_view>& names,
                                       const std::unordered_map<std::string_view, StateKey>& key_of) {
  // Names without a State are dropped, so the result can be shorter than `names` or empty.
  std::vector<StateKey> keys;
  for (std::string_view name : names) {
    auto it = key_of.find(name);
    if (it != key_of.end()) keys.push_back(it->second);
  }
  order_by_id(model, keys);
  return keys;
}

// The texts of `ends` missing from `others`, each once, in first-seen order.
std::vector<std::string_view> only_in(const std::vector<std::string_view>& ends,
                                      const std::vector<std::string_view>& others) {
  // With transitions a to b and b to c, the starts missing from the ends give a, and the ends
  // missing from the starts give c. In a closed cycle such as a to b and b to a, both come out
  // empty.
  const std::unordered_set<std::string_view> other_set(others.begin(), others.end());
  std::unordered_set<std::string_view> seen;
  std::vector<std::string_view> out;
  for (std::string_view end : ends)
    if (!other_set.count(end) && seen.insert(end).second) out.push_back(end);
  return out;
}

// The column an entity without lifecycle gets from its effects and rules.
std::optional<std::string> implied_column(const Model& model, const LifecycleIndex& index, EntityKey entity) {
  // Tries ever weaker hints: an Enum column that some effect sets, a status-like Enum, the first
  // Enum, then a set column of another type. Within each step the entity's column order decides,
  // not the order of the effects.
  const EntityRecord& record = model.entities.get(entity);
  const std::span<const uint32_t> sets = positions_in(index.set_effects, entity);
  std::unordered_set<std::string_view> set_columns;
  for (uint32_t position : sets) set_columns.insert(model.set_effects[position].column);
  auto first_enum = [&](auto&& accept) -> const ColumnDef* {
    for (const ColumnDef& column : record.columns)
      if (column.column_type.kind == ColumnTypeKind::Enum && accept(column)) return &column;
    return nullptr;
  };
  const ColumnDef* chosen = first_enum([&](const ColumnDef& c) { return set_columns.count(c.name) != 0; });
  if (!chosen) chosen = first_enum([](const ColumnDef& c) { return is_status_like(c.name); });
  if (!chosen) chosen = first_enum([](const ColumnDef&) { return true; });
  if (chosen) return chosen->name;
  // Set columns and no Enum among them: the first of them in column order.
  for (const ColumnDef& column : record.columns)
    if (set_columns.count(column.name)) return column.name;
  // Reached when the effects set columns but none of them is declared by the entity; the column of
  // the first effect is then used as it is written.
  if (!sets.empty()) return model.set_effects[sets.front()].column;
  // Neither an Enum nor a set effect: rules alone don't imply a column.
  return std::nullopt;
}

}  // namespace

LifecycleIndex index_lifecycles(const Model& model) {
  LifecycleIndex index;
  const std::vector<StateTransition>& transitions = model.state_transitions;
  // Groups the positions of the transitions by entity, so that later lookups read one entity's
  // list and don't scan the whole table.
  index.transitions = PositionLists(model.entities.size(), transitions.size(),
                                    [&](size_t i) { return transitions[i].entity.index; });
  index.states_by_id.reserve(model.states.size());
  index.states_by_folded_id.reserve(model.states.size());
  for (const auto& [key, state] : model.states) {
    index.states_by_id[state.id].push_back(key);
    index.states_by_folded_id[ascii_lowered(state.id)].push_back(key);
  }
  // emplace keeps an existing entry, so the first transition that stands on a State decides its
  // owner. A later transition of another entity doesn't take it over, and first_free then refuses
  // that State to the other entity.
  for (const StateTransition& t : transitions) {
    index.state_entities.emplace(t.from_state, t.entity);
    index.state_entities.emplace(t.to_state, t.entity);
  }
  const std::vector<SetEffect>& sets = model.set_effects;
  index.set_effects =
      PositionLists(model.entities.size(), sets.size(), [&](size_t i) { return sets[i].entity.index; });
  std::vector<bool>& named = index.effect_or_rule_entities;
  // Entity indexes start at 1, so slot 0 is unused and the extra slot makes room for the last
  // entity.
  named.assign(model.entities.size() + 1, false);
  auto name = [&](EntityKey entity) {
    // A key with an index past the table is ignored instead of writing out of bounds.
    if (entity.index < named.size()) named[entity.index] = true;
  };
  for (const SetEffect& effect : model.set_effects) name(effect.entity);
  for (const ComparisonEffect& effect : model.comparison_effects) name(effect.entity);
  for (const auto* rules : {&model.forbidden_rules, &model.required_rules, &model.exclusive_rules})
    for (const EntityRule& rule : *rules) name(rule.entity);
  for (const InvariantRule& rule : model.invariant_rules) name(rule.entity);
  return index;
}

// Builds a fresh index on each call, which scans the whole model. For many entities, build the
// index once and use the overload that takes it.
std::optional<LifecycleStateMap> entity_lifecycle_of(const Model& model, EntityKey entity) {
  return entity_lifecycle_of(model, index_lifecycles(model), entity);
}

std::optional<LifecycleStateMap> entity_lifecycle_of(const Model& model, const LifecycleIndex& index,
                                                     EntityKey entity) {
  (void)model.entities.get(entity);  // a stale key ends the process here
  // Transitions take precedence: the Enum columns are looked at only if the transitions give no
  // map.
  if (std::optional<LifecycleStateMap> map = from_transitions(model, index, entity)) return map;
  return from_enum_columns(model, index, entity);
}

// Gives the same column as entity_lifecycle_of without building its map, because both use the same
// two searches in the same order.
std::optional<std::string> entity_lifecycle_column(const Model& model, const LifecycleIndex& index,
                                                   EntityKey entity) {
  (void)model.entities.get(entity);  // a stale key ends the process here
  using NoVisit = void (*)(StateKey, const std::string&);
  if (std::optional<std::string_view> column = transition_lifecycle<NoVisit>(model, index, entity, nullptr))
    return std::string(*column);
  if (const ColumnDef* column = enum_lifecycle_column(model, index, entity)) return column->name;
  return std::nullopt;
}

std::optional<EntityLifecycle> build_lifecycle_record(const Model& model, EntityKey entity) {
  return build_lifecycle_record(model, index_lifecycles(model), entity);
}

std::optional<EntityLifecycle> build_lifecycle_record(const Model& model, const LifecycleIndex& index,
                                                      EntityKey entity) {
  // Everything below is derived from this map, so an entity without one gets no record.
  std::optional<LifecycleStateMap> map = entity_lifecycle_of(model, index, entity);
  if (!map) return std::nullopt;
  // Name to key; of several keys with one name the first State is kept, so
  // the result never depends on the map's order.
  std::unordered_map<std::string_view, StateKey> key_of;
  for (const auto& [key, name] : map->states) {
    auto [it, fresh] = key_of.try_emplace(name, key);
    if (!fresh && key.index < it->second.index) it->second = key;
  }

  EntityLifecycle lifecycle;
  lifecycle.column = map->column;
  lifecycle.entity = entity;
  const EntityRecord& record = model.entities.get(entity);
  const ColumnDef* column = enum_column(record, map->column);
  // A lifecycle column that is no Enum has no variants to order the states by, so the first Enum
  // column serves instead. If the entity has no Enum at all, `states` stays empty.
  if (!column) column = first_enum_column(record);
  if (column)
    for (const std::string& variant : column->column_type.variants) {
      // States follow the declaration order of the variants, not their ids. A variant without a
      // State is skipped, and so is a State whose name is no variant of this column.
      auto it = key_of.find(variant);
      if (it != key_of.end()) lifecycle.states.push_back(it->second);
    }

  std::vector<std::string_view> from;
  std::vector<std::string_view> to;
  for (uint32_t position : positions_in(index.transitions, entity)) {
    const StateTransition& transition = model.state_transitions[position];
    // An entity may have transitions on several columns; those on another column must not add
    // transitions or end points to this lifecycle.
    if (transition.column != map->column) continue;
    lifecycle.transitions.push_back(transition);
    from.push_back(transition.from);
    to.push_back(transition.to);
  }
  // A value that is only ever left is initial, and one that is only ever entered is terminal. Both
  // lists are sorted by State id, unlike `states`, which keeps variant order.
  lifecycle.initial_states = keys_by_state_id(model, only_in(from, to), key_of);
  lifecycle.terminal_states = keys_by_state_id(model, only_in(to, from), key_of);
  return lifecycle;
}

std::vector<EntityLifecycle> entity_lifecycles(const Model& model) {
  const LifecycleIndex index = index_lifecycles(model);
  std::vector<EntityLifecycle> out;
  // One flag per entity at index - 1, whereas effect_or_rule_entities is addressed by the index
  // itself; keep the two apart when changing either.
  std::vector<bool> has_lifecycle(model.entities.size(), false);
  for (const auto& [key, record] : model.entities)
    if (std::optional<EntityLifecycle> lifecycle = build_lifecycle_record(model, index, key)) {
      out.push_back(std::move(*lifecycle));
      has_lifecycle[key.index - 1] = true;
    }
  for (const auto& [key, record] : model.entities) {
    // An entity gets at most one record, as the second pass skips those served by the first. One
    // that no effect or rule names gets none, even if it has an Enum column.
    if (has_lifecycle[key.index - 1] || !index.effect_or_rule_entities[key.index]) continue;
    // Such a record carries just the column and the entity; its states, transitions and end points
    // are empty.
    if (std::optional<std::string> column = implied_column(model, index, key))
      out.push_back(EntityLifecycle{std::move(*column), {}, {}, {}, {}, key});
  }
  // Merges the two passes into one order by entity id. The sort is stable, so for equal ids a full
  // lifecycle stays ahead of a column-only record.
  stable_sort_by_ids(out, [&](const EntityLifecycle& l) { return id_or_empty(model, l.entity); });
  return out;
}

}  // namespace trovlet
