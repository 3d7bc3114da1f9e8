/*
 * Turns what a model declares about one entity (predicates, set effects, state transitions) into
 * steps that each pair a guard with assignments. The order of the stages in build_transition_steps
 * matters: lifecycle steps come first, then the steps for create, update and delete accesses, then
 * the guards that triggering events add. Each stage reads or extends the shared `steps` vector of
 * EntitySteps and refers to steps by position, so steps are appended and never reordered. Scope
 * decides which use cases get a step, but not what a triggering event tells about the entity.
 * Column and use case names are views, so the context and its model must outlive the steps.
 */
#include "core/state/transition_steps.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/query/model_queries.h"
#include "core/query/order_by_id.h"

namespace trovlet {

namespace {

using PairList = std::vector<StepPair>;

// Looks at the column only, whatever the value. Callers test it before adding a pair, which makes
// the first pair per column win.
bool has_column(const PairList& pairs, std::string_view column) {
  return std::any_of(pairs.begin(), pairs.end(), [&](const StepPair& p) { return p.column == column; });
}

// The use cases a set effect applies to: its use case, or every raiser of
// its event; nobody for any other actor.
std::vector<UseCaseKey> effect_usecases(const Model& model, NodeId actor) {
  if (std::optional<UseCaseKey> usecase = actor.as<NodeKind::UseCase>()) return {*usecase};
  if (std::optional<EventKey> event = actor.as<NodeKind::Event>()) return event_raisers(model, *event);
  return {};
}

// Writes and updates fold into one kind, so a use case that does both yields equal accesses, which
// entity_accesses then reduces to one. An edge of another kind gives nullopt and is no access.
std::optional<StepKind> access_kind(EdgeKind kind) {
  switch (kind) {
    case EdgeKind::Creates: return StepKind::Create;
    case EdgeKind::Writes:
    case EdgeKind::Updates: return StepKind::Update;
    case EdgeKind::Deletes: return StepKind::Delete;
    default: return std::nullopt;
  }
}

// One pair per column, at the column's first position with its last value;
// every later value that differs from the first is a conflict.
PairList reduce_effects(const PairList& effects, std::string_view usecase, std::vector<StateFinding>& findings) {
  PairList reduced;
  std::vector<AbstractValue> first;
  // Maps a column to its index in both `reduced` and `first`, which grow together.
  std::unordered_map<std::string_view, size_t> at;
  for (const StepPair& pair : effects) {
    // The size is read before the push below, so it is the index the new pair will get.
    auto [it, fresh] = at.try_emplace(pair.column, reduced.size());
    if (fresh) {
      reduced.push_back(pair);
      first.push_back(pair.value);
      continue;
    }
    reduced[it->second].value = pair.value;
    // The comparison is with the first value, not the previous one: a, b, b reports two conflicts,
    // while a, b, a reports one and ends with a.
    if (pair.value != first[it->second])
      findings.push_back(finding::conflicting_effects(std::string(usecase), std::string(pair.column)));
  }
  return reduced;
}

// Merges two ascending position lists into one, in order.
std::vector<uint32_t> merged_positions(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // std::merge writes through the iterator without growing the vector, so the full size is set
  // beforehand. Positions 2, 5 and 3 give 2, 3, 5.
  std::vector<uint32_t> out(a.size() + b.size());
  std::merge(a.begin(), a.end(), b.begin(), b.end(), out.begin());
  return out;
}

// Working state of one build. `context` and `sets` are borrowed, and `lifecycle` has to be settled
// before the methods run, because it decides whether a set effect on that column counts as an
// ordinary assignment.
struct EntitySteps {
  const StateContext& context;
  EntityKey entity;
  std::optional<std::string_view> lifecycle;  // the lifecycle column when it is an axis
  std::span<const uint32_t> sets;             // the entity's set effects
  std::vector<TransitionStep> steps;

  const Model& model() const { return context.model; }

  // Use cases that share an id produce steps of the same name, which is why later stages go from a
  // name back to use cases through usecases_by_id.
  TransitionStep step_for(UseCaseKey usecase, PairList guard, PairList assignments, StepKind kind) const {
    return TransitionStep{model().usecases.get(usecase).id, std::move(guard), std::move(assignments),
                          buc_of(context, usecase), kind};
  }

  // Requires `lifecycle` to hold a value, as it is dereferenced unchecked.
  void add_lifecycle_steps() {
    const std::string_view column = *lifecycle;
    for (uint32_t position : positions_in(context.index.lifecycle.transitions, entity)) {
      const StateTransition& t = model().state_transitions[position];
      // The positions cover the whole entity, so transitions on its other columns are passed over
      // here.
      if (t.column != column) continue;
      const std::string* from = resolve_state_variant(model().entities, entity, column, t.from);
      const std::string* to = resolve_state_variant(model().entities, entity, column, t.to);
      // Both ends must resolve to a variant, or the transition gives no step for any raiser.
      if (!from || !to) continue;
      for (UseCaseKey raiser : event_raisers(model(), t.event))
        if (usecase_in_scope(context, raiser))
          steps.push_back(step_for(raiser, {{column, AbstractValue::of_variant(*from)}},
                                   {{column, AbstractValue::of_variant(*to)}}, StepKind::Update));
    }
  }

  // The effects each use case in scope puts on the entity, lifecycle column aside.
  std::unordered_map<UseCaseKey, PairList> own_effects() const {
    // Each list keeps the order of `sets`, which decides the first and last value per column later
    // on. An event's effect is copied to each of its raisers in scope.
    std::unordered_map<UseCaseKey, PairList> own;
    for (uint32_t position : sets) {
      const SetEffect& effect = model().set_effects[position];
      // With a lifecycle, its column is assigned by transitions alone. A set effect on it shows up
      // only as a finding and as evidence for trigger guards.
      if (lifecycle && effect.column == *lifecycle) continue;
      for (UseCaseKey usecase : effect_usecases(model(), effect.actor))
        if (usecase_in_scope(context, usecase))
          own[usecase].push_back({effect.column, abstract_value_of(effect.value)});
    }
    return own;
  }

  // Lifecycle step positions by the first use case carrying the step's name.
  std::unordered_map<UseCaseKey, std::vector<size_t>> lifecycle_steps_by_usecase() const {
    // Each step name must be in the index with at least one use case, since at() throws otherwise
    // and front() needs an element.
    std::unordered_map<UseCaseKey, std::vector<size_t>> by_usecase;
    for (size_t i = 0; i < steps.size(); ++i)
      by_usecase[context.index.usecases_by_id.at(steps[i].name).front()].push_back(i);
    return by_usecase;
  }

  // Gives each access of a use case the same reduced effects, so creating and updating with x == b
  // yields two steps that both assign x=b. A use case missing from `own` still gets its step, with
  // no assignments.
  void add_access_steps(std::unordered_map<UseCaseKey, PairList>& own,
                        const std::unordered_map<UseCaseKey, std::vector<size_t>>& lifecycle_steps,
                        std::vector<StateFinding>& findings) {
    static const PairList kNone;
    for (const EntityAccess& access : entity_accesses(model(), entity)) {
      if (!usecase_in_scope(context, access.usecase)) continue;
      auto effects = own.find(access.usecase);
      // Runs once per access, so a use case that both creates and deletes the entity reports the
      // same conflict twice.
      PairList reduced = reduce_effects(effects == own.end() ? kNone : effects->second,
                                        model().usecases.get(access.usecase).id, findings);
      // A use case's updates are its lifecycle steps when it has any.
      if (access.kind == StepKind::Update && lifecycle_steps.count(access.usecase)) continue;
      steps.push_back(step_for(access.usecase, {}, std::move(reduced), access.kind));
    }
  }

  // What a triggering event E tells about the entity: the effects of E and
  // of each use case raising it, and the lifecycle state E's transition
  // reaches.
  PairList event_evidence(EventKey event, const std::unordered_map<NodeId, std::vector<uint32_t>>& sets_by_actor,
                          const std::unordered_map<EventKey, StepPair>& targets) const {
    // Order matters, because a guard takes the first pair per column. The transition's target is
    // added last, so a set effect on the same column goes before it.
    PairList evidence;
    const std::vector<UseCaseKey> raisers = event_raisers(model(), event);
    // Without a raiser the event's own set effects count for nothing, though its transition target
    // still does.
    if (!sets.empty() && !raisers.empty()) {
      const std::vector<uint32_t>& of_event = positions_in(sets_by_actor, NodeId(event));
      // Raisers out of scope count too. With several raisers the event's own effects repeat once
      // for each, which is harmless as guards skip a column they already hold.
      for (UseCaseKey raiser : raisers)
        for (uint32_t position : merged_positions(of_event, positions_in(sets_by_actor, NodeId(raiser)))) {
          const SetEffect& effect = model().set_effects[position];
          evidence.push_back({effect.column, abstract_value_of(effect.value)});
        }
    }
    auto target = targets.find(event);
    if (target != targets.end()) evidence.push_back(target->second);
    return evidence;
  }

  // Has to run after the other stages: it records step positions and checks the assignments, so a
  // step added later would get no guard.
  void add_trigger_guards(const std::vector<StateAxis>& axes) {
    if (context.index.triggered_usecase_ids.empty()) return;  // no triggers in the model
    // Evidence can name columns that are no axis of the entity; this set keeps them out of the
    // guards.
    std::unordered_set<std::string_view> axis_columns;
    for (const StateAxis& axis : axes) axis_columns.insert(axis.column);
    std::unordered_map<EventKey, StepPair> targets;
    if (lifecycle)
      for (uint32_t position : positions_in(context.index.lifecycle.transitions, entity)) {
        const StateTransition& t = model().state_transitions[position];
        if (t.column != *lifecycle) continue;
        // An event with several transitions keeps the last target that resolves: pending -> paid
        // followed by paid -> shipped leaves shipped.
        if (const std::string* to = resolve_state_variant(model().entities, entity, *lifecycle, t.to))
          targets.insert_or_assign(t.event, StepPair{*lifecycle, AbstractValue::of_variant(*to)});
      }
    // Filled in the order of `sets`, so each actor's list is ascending when `sets` is, as
    // merged_positions needs.
    std::unordered_map<NodeId, std::vector<uint32_t>> sets_by_actor;
    for (uint32_t position : sets) sets_by_actor[model().set_effects[position].actor].push_back(position);

    // Steps by name; each name's steps take the guards of the triggers
    // predicates naming a use case of that id, in predicate order.
    std::unordered_map<std::string_view, std::vector<size_t>> by_name;
    for (size_t i = 0; i < steps.size(); ++i) by_name[steps[i].name].push_back(i);
    // Evidence depends on the event alone, so it is worked out once and reused for each use case
    // the event triggers.
    std::unordered_map<EventKey, PairList> evidence_of;
    // The map's unspecified order does not affect the result, as each name touches only its own
    // steps.
    for (const auto& [name, step_positions] : by_name) {
      std::vector<uint32_t> triggers;
      const std::vector<UseCaseKey>& usecases = context.index.usecases_by_id.at(name);
      for (UseCaseKey usecase : usecases)
        for (uint32_t position : relations_to(model(), usecase)) {
          const Predicate& p = model().predicates[position];
          if (p.kind == EdgeKind::Triggers && p.subject.kind == NodeKind::Event) triggers.push_back(position);
        }
      // The lists of several use cases were appended one after another, so sorting restores
      // predicate order. A single list is used as it comes.
      if (usecases.size() > 1) std::sort(triggers.begin(), triggers.end());
      for (uint32_t position : triggers) {
        const EventKey event = model().predicates[position].subject.key<NodeKind::Event>();
        auto evidence = evidence_of.find(event);
        // The iterator is used only until the next event is looked up; a later emplace may rehash
        // the map and invalidate it.
        if (evidence == evidence_of.end())
          evidence = evidence_of.emplace(event, event_evidence(event, sets_by_actor, targets)).first;
        for (size_t i : step_positions) {
          TransitionStep& step = steps[i];
          // A column the step assigns gets no guard, and across all triggers the first pair for a
          // column stays.
          for (const StepPair& pair : evidence->second)
            if (axis_columns.count(pair.column) && !has_column(step.assignments, pair.column) &&
                !has_column(step.guard, pair.column))
              step.guard.push_back(pair);
        }
      }
    }
  }
};

}  // namespace

// A predicate whose subject is an API expands to one access per invoking use case. Subjects that
// are neither use case nor API add nothing.
std::vector<EntityAccess> entity_accesses(const Model& model, EntityKey entity) {
  std::vector<EntityAccess> accesses;
  for (uint32_t position : relations_to(model, entity)) {
    const Predicate& p = model.predicates[position];
    const std::optional<StepKind> kind = access_kind(p.kind);
    if (!kind) continue;
    if (std::optional<UseCaseKey> usecase = p.subject.as<NodeKind::UseCase>())
      accesses.push_back({*kind, *usecase});
    else if (std::optional<ApiKey> api = p.subject.as<NodeKind::Api>())
      for (UseCaseKey invoker : api_invokers(model, *api)) accesses.push_back({*kind, invoker});
  }
  // Sorting goes by id, but equality compares the use case keys, so two use cases sharing an id
  // keep separate accesses. Kinds sort in enum order: Create, Update, Delete.
  order_by_ids_unique(
      accesses, [&](const EntityAccess& a) { return std::tuple(id_or_empty(model, a.usecase), a.kind); },
      [](const EntityAccess& a, const EntityAccess& b) { return a.kind == b.kind && a.usecase == b.usecase; });
  return accesses;
}

std::vector<TransitionStep> build_transition_steps(const StateContext& context, EntityKey entity,
                                                   const std::vector<StateAxis>& axes,
                                                   std::vector<StateFinding>& findings) {
  const Model& model = context.model;
  EntitySteps build{context, entity, std::nullopt, positions_in(context.index.lifecycle.set_effects, entity), {}};
  const std::optional<std::string>& column = lifecycle_column(context, entity);
  // A lifecycle column that is no axis leaves `lifecycle` empty, and set effects on it are then
  // treated like those on other columns. The view refers to the string behind `column`, and the
  // steps carry it on.
  if (column && std::any_of(axes.begin(), axes.end(), [&](const StateAxis& a) { return a.column == *column; }))
    build.lifecycle = *column;

  // One finding at most, however many effects set the column, and whether or not their use cases
  // are in scope.
  if (build.lifecycle &&
      std::any_of(build.sets.begin(), build.sets.end(),
                  [&](uint32_t position) { return model.set_effects[position].column == *build.lifecycle; }))
    findings.push_back(finding::transitions_and_sets(std::string(*build.lifecycle)));
  if (build.lifecycle) build.add_lifecycle_steps();

  std::unordered_map<UseCaseKey, PairList> own = build.own_effects();
  // Must be taken while `steps` holds lifecycle steps only; access steps would otherwise be
  // counted as lifecycle steps.
  const std::unordered_map<UseCaseKey, std::vector<size_t>> lifecycle_steps = build.lifecycle_steps_by_usecase();
  for (const auto& [usecase, positions] : lifecycle_steps) {
    auto effects = own.find(usecase);
    if (effects == own.end()) continue;
    // The list is moved out before its entry is erased. With the entry gone, the use case's create
    // or delete step gets no assignments.
    const PairList list = std::move(effects->second);
    own.erase(effects);
    // The first value per column wins, and no conflict is reported here.
    for (size_t i : positions)
      for (const StepPair& pair : list)
        if (!has_column(build.steps[i].assignments, pair.column)) build.steps[i].assignments.push_back(pair);
  }
  build.add_access_steps(own, lifecycle_steps, findings);
  build.add_trigger_guards(axes);
  // A member is not moved implicitly on return, so without std::move the vector would be copied.
  return std::move(build.steps);
}

}  // namespace trovlet
