#include "emit/tla/tla_actions.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unordered_set>

#include <fmt/format.h>

#include "core/check/comparison.h"
#include "core/state/transition_steps.h"
#include "emit/tla/tla_changes.h"
#include "emit/tla/tla_compare.h"
#include "emit/tla/tla_conditions.h"
#include "emit/tla/tla_warnings.h"

namespace trovlet {

namespace {

// Takes the effects of one action in turn and keeps, per variable at its
// first place, every value they give it: a step of the model that sets a
// column twice may leave either value (which one wins is read differently
// by different readers of the model), so the action allows each.
class PairList {
 public:
  void add(const std::string& variable, std::string value) {
    TlaUpdatePair& pair = at(variable);
    if (std::find(pair.values.begin(), pair.values.end(), value) == pair.values.end())
      pair.values.push_back(std::move(value));
  }
  // A value the variable cannot hold: any value of its domain; or, for
  // `present`, any value but null. Each such set adds to those before.
  void add_any(const std::string& variable, const std::string& set, bool present = false) {
    TlaUpdatePair& pair = at(variable);
    if (!pair.any_of) {
      pair.any_of = set;
      pair.present = present;
    } else if (*pair.any_of != set) {
      pair.any_of = fmt::format("{} \\cup {}", *pair.any_of, set);
      pair.present = false;
    }
  }

  const std::vector<TlaUpdatePair>& pairs() const { return pairs_; }
  bool empty() const { return pairs_.empty(); }

 private:
  TlaUpdatePair& at(const std::string& variable) {
    auto [it, fresh] = at_.try_emplace(variable, pairs_.size());
    if (fresh) pairs_.push_back({variable, {}, std::nullopt, false});
    return pairs_[it->second];
  }

  std::vector<TlaUpdatePair> pairs_;
  std::unordered_map<std::string, size_t> at_;
};

// What one step does to the entity's variables.
struct StepUpdates {
  std::vector<TlaUpdatePair> pairs;        // values given outright: the sets, then the propositions
  std::vector<TlaConstraint> constraints;  // comparison effects over the columns' variables
  std::set<std::string> written;           // every column an effect of the step writes

  friend bool operator==(const StepUpdates&, const StepUpdates&) = default;
};

StepUpdates joined_updates(const PairList& sets, const PairList& comparisons, std::vector<TlaConstraint> constraints,
                           std::set<std::string> written) {
  StepUpdates step{sets.pairs(), std::move(constraints), std::move(written)};
  step.pairs.insert(step.pairs.end(), comparisons.pairs().begin(), comparisons.pairs().end());
  return step;
}

void note_written(const SetEffect& effect, std::set<std::string>& written) { written.insert(effect.column); }
void note_written(const ComparisonEffect& effect, std::set<std::string>& written) {
  for (std::string& column : tla_compared_columns(effect.proposition)) written.insert(std::move(column));
}

// Builds the updates of one action: the variable of each effect's column
// with the effect's value.
class EffectUpdates {
 public:
  EffectUpdates(const TlaBuildContext& context, const TlaEntity& entity) : context_(context), entity_(entity) {
    for (const TlaVariable& variable : entity.variables) by_column_.emplace(variable.column, &variable);
  }

  // A sets effect on a column without a variable is dropped with a warning,
  // each time it is visited. One whose value the variable cannot hold (null
  // in an integer) lets the variable take any value of its domain, which
  // the warning names.
  void add(const SetEffect& effect, PairList& pairs, bool warn = true) const {
    auto found = by_column_.find(effect.column);
    if (found == by_column_.end()) {
      if (warn)
        context_.warnings.push_back(
            fmt::format("{}: sets effect on non-axis column {} not exported", entity_.entity_id, effect.column));
      return;
    }
    std::optional<std::string> value = tla_effect_value(*found->second, effect.value);
    if (!value && std::holds_alternative<EffectValue::Present>(effect.value.value))
      if (std::optional<std::string> present = tla_present_values(*found->second)) {
        pairs.add_any(found->second->name, *present, true);
        return;
      }
    if (!value) {
      if (warn)
        context_.warnings.push_back(tla_any_value_warning(entity_.entity_id, effect, *found->second));
      pairs.add_any(found->second->name, found->second->domain);
      return;
    }
    pairs.add(found->second->name, std::move(*value));
  }

  // A comparison effect sets the proposition that stands for it, or else
  // constrains the variables of the columns it compares (none where they
  // have no variables).
  void add(const ComparisonEffect& effect, PairList& pairs, std::vector<TlaConstraint>& constraints) const {
    auto found = by_column_.find("__cmp:" + comparison_key_text(effect.proposition));
    if (found == by_column_.end()) {
      constraints.push_back({&effect.proposition, effect.value});
      return;
    }
    pairs.add(found->second->name, effect.value ? "TRUE" : "FALSE");
  }

  const TlaVariable* variable_of(std::string_view column) const {
    auto found = by_column_.find(column);
    return found == by_column_.end() ? nullptr : found->second;
  }

 private:
  const TlaBuildContext& context_;
  const TlaEntity& entity_;
  std::unordered_map<std::string, const TlaVariable*, TextHash, std::equal_to<>> by_column_;
};

// The frame, the binder and the update conjuncts every action shares: the
// values given outright, the variables the comparison effects constrain,
// and any value for each proposition over a column the step writes. A
// variable the step sets to several values may take any of them, and a
// warning says so.
void finish_action(const TlaBuildContext& context, const TlaEntity& entity, const StepUpdates& step,
                   std::set<std::string>& changed, TlaAction& action) {
  std::vector<TlaGivenValue> given;
  for (const TlaUpdatePair& pair : step.pairs)
    given.push_back({pair.variable, pair.any_of && !pair.present ? std::vector<std::string>{} : pair.values,
                     pair.present});
  const TlaConstrainedStep constrained(entity, step.constraints, given);
  std::set<std::string> constrained_names;
  for (const TlaVariable* variable : constrained.variables()) constrained_names.insert(variable->name);
  for (const TlaUpdatePair& pair : step.pairs) {
    changed.insert(pair.variable);
    if (constrained_names.count(pair.variable)) continue;
    if (!pair.any_of && pair.values.size() == 1) {
      action.updates.push_back(tla_update(context.multi_instance, pair.variable, entity.binder, pair.values.front()));
      continue;
    }
    // The values given outright join the sets of any value: `present` and
    // `null` in one step may leave either.
    std::string set = pair.values.empty() ? "" : fmt::format("{{{}}}", fmt::join(pair.values, ", "));
    if (pair.any_of) set = set.empty() ? *pair.any_of : fmt::format("{} \\cup {}", *pair.any_of, set);
    action.updates.push_back(tla_update_choice(context.multi_instance, pair.variable, entity.binder, set));
    if (!pair.any_of || !pair.values.empty()) {
      action.either_value = true;
      context.warnings.push_back(fmt::format("{}: {} lets {} take any of {}: the model sets it to each of them "
                                             "in one step",
                                             entity.entity_id, action.name, tla_column_words(entity, pair.variable),
                                             set));
    }
  }
  if (!constrained.empty()) {
    action.updates.push_back(constrained.update(context.multi_instance, entity.binder));
    constrained.warn_either(entity.entity_id, action.name, context.warnings);
    changed.insert(constrained_names.begin(), constrained_names.end());
  }
  for (const TlaVariable* variable : tla_stirred_propositions(entity, step.written, changed)) {
    action.updates.push_back(tla_update_choice(context.multi_instance, variable->name, entity.binder, variable->domain));
    changed.insert(variable->name);
  }
  // An Enum a comparison effect compares: the model lets the step give it
  // any value that makes the comparison come out as it says.
  for (const TlaVariable& variable : entity.variables)
    if (variable.kind == TlaVarKind::Enum && step.written.count(variable.column) && !changed.count(variable.name)) {
      action.updates.push_back(tla_update_choice(context.multi_instance, variable.name, entity.binder, variable.domain));
      changed.insert(variable.name);
    }
  for (const TlaVariable& variable : entity.variables)
    if (!changed.count(variable.name)) action.unchanged.push_back(variable.name);
  if (context.multi_instance) action.binders.push_back(TlaBinder{entity.binder, entity.id_set});
}

class EntityActions {
 public:
  EntityActions(const TlaBuildContext& context, const EntityLifecycle& lifecycle, const TlaEntity& entity)
      : context_(context),
        lifecycle_(lifecycle),
        entity_(entity),
        effects_(context, entity),
        statements_(context.index.statements(entity.entity)),
        stem_(sanitize_tla_ident(entity.entity_id)),
        applying_(tla_sets_applying(context.model, context.index, entity.entity)) {
    for (const EntityAccess& access : entity_accesses(context.model, entity.entity))
      (access.kind == StepKind::Create ? creators_ : updaters_).insert(access.usecase);
    // The transitions on every column: their raisers' effects ride on them.
    for (const StateTransition* transition : statements_.transitions) {
      auto raisers = context.index.raisers.find(transition->event);
      if (raisers != context.index.raisers.end())
        lifecycle_raisers_.insert(raisers->second.begin(), raisers->second.end());
    }
    std::set<EventKey> with_effects;
    for (const auto& [source, effects] : statements_.set_effects_by_source)
      if (std::optional<EventKey> event = source.as<NodeKind::Event>()) with_effects.insert(*event);
    for (const auto& [source, effects] : statements_.comparison_effects_by_source)
      if (std::optional<EventKey> event = source.as<NodeKind::Event>()) with_effects.insert(*event);
    for (EventKey event : with_effects) {
      auto raisers = context.index.raisers.find(event);
      if (raisers == context.index.raisers.end()) continue;
      for (UseCaseKey raiser : raisers->second) {
        std::vector<EventKey>& events = effect_events_[raiser];
        if (events.empty() || events.back() != event) events.push_back(event);
      }
    }
  }

  std::vector<TlaAction> build() {
    if (const TlaVariable* status = effects_.variable_of(lifecycle_.column);
        status && status->kind == TlaVarKind::Status)
      for (const StateTransition& transition : lifecycle_.transitions) add_transition(transition, *status, false);
    // The transitions on a column beside the lifecycle, which the state
    // analysis sets aside: steps of the model all the same, also on a
    // nullable Enum, held with null beside its variants.
    for (const StateTransition* transition : statements_.transitions)
      if (transition->column != lifecycle_.column)
        if (const TlaVariable* variable = effects_.variable_of(transition->column);
            variable &&
            (variable->kind == TlaVarKind::Enum || (variable->kind == TlaVarKind::Nullable && variable->valued)))
          add_transition(*transition, *variable, true);
    add_source_actions();
    return std::move(actions_);
  }

 private:
  // Whether the use case moves the lifecycle: its effects then belong to
  // the transitions it takes.
  bool raises_lifecycle_event(UseCaseKey usecase) const { return lifecycle_raisers_.count(usecase) != 0; }

  // Whether the use case creates the entity and neither updates, writes
  // nor deletes it: its step makes an instance and changes no other.
  bool only_creates(UseCaseKey usecase) const { return creators_.count(usecase) && !updaters_.count(usecase); }

  // What the effects of `sources` set besides the status.
  StepUpdates pairs_of(const std::vector<NodeId>& sources) const {
    PairList sets, comparisons;
    std::vector<TlaConstraint> constraints;
    std::set<std::string> written;
    for (NodeId source : sources)
      for (const SetEffect* effect : effects_of(statements_.set_effects_by_source, source)) {
        note_written(*effect, written);
        if (effect->column != lifecycle_.column) effects_.add(*effect, sets);
      }
    for (NodeId source : sources)
      for (const ComparisonEffect* effect : effects_of(statements_.comparison_effects_by_source, source)) {
        note_written(*effect, written);
        effects_.add(*effect, comparisons, constraints);
      }
    return joined_updates(sets, comparisons, std::move(constraints), std::move(written));
  }

  // What a transition raised by `raiser` sets besides the status: the
  // effects of the raiser and of the events it raises. Made once per raiser.
  // An effect on a column without a variable warns each time a transition
  // takes it.
  const StepUpdates& raiser_pairs(UseCaseKey raiser) {
    auto [it, fresh] = raiser_pairs_.try_emplace(raiser);
    RaiserPairs& made = it->second;
    if (!fresh) {
      context_.warnings.insert(context_.warnings.end(), made.warnings.begin(), made.warnings.end());
      return made.pairs;
    }
    const size_t warned = context_.warnings.size();
    std::vector<NodeId> sources{NodeId(raiser)};
    auto events = effect_events_.find(raiser);
    if (events != effect_events_.end())
      for (EventKey event : events->second) sources.push_back(NodeId(event));
    made.pairs = pairs_of(sources);
    made.warnings.assign(context_.warnings.begin() + static_cast<std::ptrdiff_t>(warned), context_.warnings.end());
    return made.pairs;
  }

  // `set_aside`: the transition moves a column beside the lifecycle; its
  // name says which.
  void add_transition(const StateTransition& transition, const TlaVariable& status, bool set_aside) {
    const std::string& event_id = context_.model.events.get(transition.event).id;
    const std::string stem = set_aside ? fmt::format("{}_{}", stem_, sanitize_tla_ident(transition.column)) : stem_;
    std::string name = fmt::format("{}_{}_{}_to_{}", stem, sanitize_tla_ident(event_id),
                                   sanitize_tla_ident(transition.from), sanitize_tla_ident(transition.to));
    if (transition_names_.count(name)) name = fmt::format("{}_{}", name, actions_.size());
    transition_names_.insert(name);
    const std::string comment = set_aside ? fmt::format("{}: {}.{} -> {}", event_id, transition.column,
                                                        transition.from, transition.to)
                                          : fmt::format("{}: {} -> {}", event_id, transition.from, transition.to);

    // One list of updates per raiser, each raiser once. A transition whose
    // event no use case raises never happens. A raiser that only creates
    // the entity takes the transition on the instance it makes, in its
    // creation step, and on no other.
    std::vector<std::pair<UseCaseKey, const StepUpdates*>> by_raiser;
    std::unordered_set<UseCaseKey> seen;
    auto raisers = context_.index.raisers.find(transition.event);
    if (raisers == context_.index.raisers.end()) return;
    for (UseCaseKey raiser : raisers->second)
      if (!only_creates(raiser) && seen.insert(raiser).second) by_raiser.emplace_back(raiser, &raiser_pairs(raiser));
    if (by_raiser.empty()) return;
    const bool same_for_all = std::all_of(by_raiser.begin(), by_raiser.end(),
                                          [&](const auto& r) { return *r.second == *by_raiser.front().second; });
    if (same_for_all) {
      std::optional<UseCaseKey> usecase;
      if (by_raiser.size() == 1) usecase = by_raiser.front().first;
      add_transition_action(name, comment, transition, status, *by_raiser.front().second, usecase);
      for (const auto& [raiser, pairs] : by_raiser) actions_.back().runs.push_back(raiser);
      return;
    }
    // Raisers whose effects differ each take the transition in a step of
    // their own: conjoined, their updates could never hold together.
    for (const auto& [raiser, pairs] : by_raiser) {
      const std::string& raiser_id = context_.model.usecases.get(raiser).id;
      add_transition_action(fmt::format("{}_by_{}", name, sanitize_tla_ident(raiser_id)),
                            fmt::format("{} (raised by {})", comment, raiser_id), transition, status, *pairs, raiser);
      actions_.back().runs.push_back(raiser);
    }
  }

  void add_transition_action(const std::string& name, std::string comment, const StateTransition& transition,
                             const TlaVariable& moved, const StepUpdates& pairs, std::optional<UseCaseKey> usecase) {
    TlaAction action;
    action.name = context_.names.claim(name);
    action.comment = std::move(comment);
    const std::string& status = moved.name;
    const std::string instance = context_.multi_instance ? fmt::format("{}[{}]", status, entity_.binder) : status;
    action.guards.push_back(fmt::format("{} = {}", instance, tla_quoted(transition.from)));
    std::set<std::string> changed{status};
    action.updates.push_back(tla_update(context_.multi_instance, status, entity_.binder, tla_quoted(transition.to)));
    StepUpdates step = pairs;
    // The transition rules the column it moves, over what the step sets it to.
    std::erase_if(step.pairs, [&](const TlaUpdatePair& pair) { return pair.variable == status; });
    step.written.insert(moved.column);
    finish_action(context_, entity_, step, changed, action);
    action.event = transition.event;
    action.usecase = usecase;
    action.moves = transition.column;
    actions_.push_back(std::move(action));
  }

  // One action per use case whose effects reach the entity, in the order of
  // their keys, for what the transitions do not carry: every effect of a
  // lifecycle without transitions; with transitions, the effects of use
  // cases that raise none of their events, and of those that set the status
  // beside the transitions: that is a step from any status, besides the
  // transitions they take. A use case's effects are its own and those of
  // the events it raises.
  // A use case that only creates the entity has no such step: what it sets
  // is where the entity starts. What an event no use case raises sets never
  // happens. The sets(...) of a use case that neither
  // accesses the entity nor moves it by a transition change nothing, as the
  // state analysis reads them; the comparisons it drives are its step.
  void add_source_actions() {
    // Transitions on any column carry their raisers' effects; those on the
    // lifecycle column rule its status.
    const bool with_transitions = !actions_.empty() || !statements_.transitions.empty();
    const bool status_transitions = !lifecycle_.transitions.empty();
    // The use cases that set the status.
    std::unordered_set<NodeId> status_setters;
    if (status_transitions)
      for (const SetEffect* effect : statements_.set_effects) {
        if (effect->column != lifecycle_.column) continue;
        if (std::optional<EventKey> event = effect->actor.as<NodeKind::Event>()) {
          auto raisers = context_.index.raisers.find(*event);
          if (raisers != context_.index.raisers.end())
            for (UseCaseKey raiser : raisers->second) status_setters.insert(NodeId(raiser));
        } else {
          status_setters.insert(effect->actor);
        }
      }
    // The use cases with an access, by what they do to the entity.
    struct Access {
      bool creates = false, updates = false, deletes = false;
    };
    std::unordered_map<UseCaseKey, Access> accesses;
    for (const EntityAccess& access : entity_accesses(context_.model, entity_.entity)) {
      Access& found = accesses[access.usecase];
      found.creates |= access.kind == StepKind::Create;
      found.updates |= access.kind == StepKind::Update;
      found.deletes |= access.kind == StepKind::Delete;
    }
    struct Group {
      std::string source;  // "usecase X" or "event X"
      std::string comment;
      bool sets_status = false;
      std::optional<UseCaseKey> usecase;  // the use case whose step this is
      PairList sets;
      PairList comparisons;
      std::vector<TlaConstraint> constraints;
      std::set<std::string> written;   // by any of its effects
      std::set<std::string> compared;  // by its comparison effects
      // A use case whose sets(...) change nothing: the columns they name.
      bool sets_ignored = false;
      std::set<std::string> ignored;
      // A use case that only deletes the entity: what it sets is a step of
      // its own all the same, since the model says it sets it.
      bool only_deletes = false;
    };
    std::map<std::string, Group> groups;
    auto group = [&](std::string_view kind, std::string_view id) -> Group& {
      Group& found = groups[fmt::format("{}:{}", kind == "usecase" ? "uc" : "ev", id)];
      if (found.comment.empty()) {
        found.source = fmt::format("{} {}", kind, id);
        found.comment = "sets via " + found.source;
      }
      return found;
    };
    auto usecase_group = [&](UseCaseKey usecase) -> Group* {
      if (with_transitions && raises_lifecycle_event(usecase) && !status_setters.count(NodeId(usecase))) return nullptr;
      auto access = accesses.find(usecase);
      if (access != accesses.end() && access->second.creates && !access->second.updates) return nullptr;
      // One that moves a row by transitions and deletes it leaves no row to
      // keep what it sets (tla_steps).
      if (access != accesses.end() && access->second.deletes && !access->second.updates &&
          raises_lifecycle_event(usecase))
        return nullptr;
      Group& found = group("usecase", context_.model.usecases.get(usecase).id);
      found.usecase = usecase;
      found.sets_ignored = !applying_.count(usecase);
      found.only_deletes = access != accesses.end() && !access->second.updates;
      return &found;
    };
    auto groups_of = [&](NodeId actor) {
      std::vector<Group*> out;
      if (std::optional<UseCaseKey> usecase = actor.as<NodeKind::UseCase>()) {
        if (Group* found = usecase_group(*usecase)) out.push_back(found);
      } else if (std::optional<EventKey> event = actor.as<NodeKind::Event>()) {
        // What an event no use case raises sets never happens.
        auto raisers = context_.index.raisers.find(*event);
        if (raisers == context_.index.raisers.end()) return out;
        for (UseCaseKey raiser : raisers->second)
          if (Group* found = usecase_group(raiser); found && std::find(out.begin(), out.end(), found) == out.end())
            out.push_back(found);
      }
      return out;
    };
    for (const SetEffect* effect : statements_.set_effects) {
      const std::vector<Group*> targets = groups_of(effect->actor);
      bool warned = false;
      for (Group* target : targets) {
        if (target->sets_ignored) {
          target->ignored.insert(effect->column);
          continue;
        }
        note_written(*effect, target->written);
        effects_.add(*effect, target->sets, !warned);
        warned = true;
        target->sets_status |= status_transitions && effect->column == lifecycle_.column;
      }
    }
    for (const ComparisonEffect* effect : statements_.comparison_effects)
      for (Group* target : groups_of(effect->actor)) {
        note_written(*effect, target->written);
        note_written(*effect, target->compared);
        effects_.add(*effect, target->comparisons, target->constraints);
      }

    for (auto& [key, found] : groups) {
      const StepUpdates step = joined_updates(found.sets, found.comparisons, found.constraints, found.written);
      // A group exists once one of its effects reaches a variable.
      if (!reaches_variable(step)) continue;
      std::string suffix = key;
      std::replace(suffix.begin(), suffix.end(), ':', '_');
      const std::string name = fmt::format("{}_{}", stem_, suffix);
      // A use case that moves the entity by transitions runs only where one
      // of them can fire on each column they move.
      const std::vector<std::string> guards = found.usecase ? enabling_guards(*found.usecase) : std::vector<std::string>{};
      add_source_action(name, found.comment, step, found.usecase, guards);
      if (found.sets_status)
        context_.warnings.push_back(fmt::format("{}: {} sets {} beside its transitions; the module lets it do so from "
                                                "{}",
                                                entity_.entity_id, found.source, lifecycle_.column,
                                                guards.empty() ? "any status" : "each status its transitions start from"));
      if (found.only_deletes)
        context_.warnings.push_back(fmt::format("{}: {} sets {} of an instance it deletes; the module lets it "
                                                "either delete an instance or keep one with what it sets",
                                                entity_.entity_id, found.source, fmt::join(found.written, ", ")));
    }
    for (const auto& [key, found] : groups)
      if (!found.ignored.empty())
        context_.warnings.push_back(fmt::format("{}: {} sets {} but neither creates, updates, writes nor deletes {}, "
                                                "nor raises an event of its transitions; those sets(...) change "
                                                "nothing, as in `states`",
                                                entity_.entity_id, found.source, fmt::join(found.ignored, ", "),
                                                entity_.entity_id));
  }

  // Whether a step changes some variable of the entity.
  bool reaches_variable(const StepUpdates& step) const {
    if (!step.pairs.empty() || !TlaConstrainedStep(entity_, step.constraints, {}).empty()) return true;
    return !tla_stirred_propositions(entity_, step.written, {}).empty();
  }

  // Where the use case's transitions on this entity can fire: on each
  // column they move, one of the states they start from.
  std::vector<std::string> enabling_guards(UseCaseKey usecase) const {
    std::map<std::string, std::vector<std::string>> from_states;
    for (const StateTransition* transition : statements_.transitions) {
      auto raisers = context_.index.raisers.find(transition->event);
      if (raisers == context_.index.raisers.end() ||
          std::find(raisers->second.begin(), raisers->second.end(), usecase) == raisers->second.end())
        continue;
      std::vector<std::string>& states = from_states[transition->column];
      const std::string state = tla_quoted(transition->from);
      if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
    }
    std::vector<std::string> guards;
    for (const auto& [column, states] : from_states) {
      const TlaVariable* variable = effects_.variable_of(column);
      if (!variable) continue;
      const std::string term =
          context_.multi_instance ? fmt::format("{}[{}]", variable->name, entity_.binder) : variable->name;
      guards.push_back(fmt::format("{} \\in {{{}}}", term, fmt::join(states, ", ")));
    }
    return guards;
  }

  void add_source_action(const std::string& name, std::string comment, const StepUpdates& pairs,
                         std::optional<UseCaseKey> usecase, std::vector<std::string> guards = {}) {
    TlaAction action;
    action.name = context_.names.claim(sanitize_tla_ident(name));
    action.comment = std::move(comment);
    action.guards = std::move(guards);
    std::set<std::string> changed;
    finish_action(context_, entity_, pairs, changed, action);
    action.usecase = usecase;
    if (usecase) action.runs.push_back(*usecase);
    actions_.push_back(std::move(action));
  }

  const TlaBuildContext& context_;
  const EntityLifecycle& lifecycle_;
  const TlaEntity& entity_;
  const EffectUpdates effects_;
  const EntityStatements& statements_;
  const std::string stem_;
  // The use cases whose sets(...) on the entity take effect.
  const std::unordered_set<UseCaseKey> applying_;
  // The use cases that create the entity, and those that update, write or
  // delete it.
  std::unordered_set<UseCaseKey> creators_, updaters_;
  std::unordered_set<UseCaseKey> lifecycle_raisers_;
  // The events each use case raises that have effects on the entity, in
  // the order of their keys.
  std::unordered_map<UseCaseKey, std::vector<EventKey>> effect_events_;
  struct RaiserPairs {
    StepUpdates pairs;
    std::vector<std::string> warnings;
  };
  std::unordered_map<UseCaseKey, RaiserPairs> raiser_pairs_;
  // The transition names given so far, before the name table made them unique.
  std::unordered_set<std::string> transition_names_;
  std::vector<TlaAction> actions_;
};

}  // namespace

std::string tla_update(bool multi_instance, const std::string& variable, const std::string& binder,
                       const std::string& value) {
  if (!multi_instance) return fmt::format("{}' = {}", variable, value);
  return fmt::format("{0}' = [{0} EXCEPT ![{1}] = {2}]", variable, binder, value);
}

std::string tla_update_choice(bool multi_instance, const std::string& variable, const std::string& binder,
                              const std::string& set) {
  if (!multi_instance) return fmt::format("{}' \\in {}", variable, set);
  return fmt::format("\\E v \\in {2}: {0}' = [{0} EXCEPT ![{1}] = v]", variable, binder, set);
}

std::string tla_conjunction(const std::vector<std::string>& conjuncts) {
  if (conjuncts.size() == 1) return conjuncts.front();
  std::string text;
  for (const std::string& conjunct : conjuncts) text += (text.empty() ? "(" : " /\\ (") + conjunct + ")";
  return text;
}

std::string tla_any_value_warning(const std::string& entity_id, const SetEffect& effect,
                                  const TlaVariable& variable) {
  return fmt::format("{}: sets effect {} == {} lets {}.{} take any value of {}, since it cannot hold that value",
                     entity_id, effect.column, tla_string_literal(effect.value), entity_id, variable.column,
                     variable.domain);
}

// An entity nothing moves has no actions: it keeps the state it starts in,
// as in the model. What the model changes that the module holds no
// variable for is held against the properties it could make fail
// (tla_changes.h).
std::vector<TlaAction> tla_transition_actions(const TlaBuildContext& context, const EntityLifecycle& lifecycle,
                                              const TlaEntity& entity) {
  return EntityActions(context, lifecycle, entity).build();
}

}  // namespace trovlet
