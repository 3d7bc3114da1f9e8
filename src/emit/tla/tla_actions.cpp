#include "emit/tla/tla_actions.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unordered_set>

#include <fmt/format.h>

#include "core/check/comparison.h"
#include "core/state/transition_steps.h"
#include "emit/tla/tla_conditions.h"
#include "emit/tla/tla_warnings.h"

namespace trovlet {

namespace {

// Takes the effects of one action in turn and keeps one value per variable,
// at the variable's first place: the value of the effect that comes first
// in the model's table (as a lifecycle step takes the first), or of the
// effect taken last (as a use case's own step takes the last).
class PairList {
 public:
  enum class Wins : uint8_t { FirstInTable, LastTaken };

  explicit PairList(Wins wins) : wins_(wins) {}

  void add(std::string variable, std::string value, const void* effect) {
    auto [it, fresh] = at_.try_emplace(variable, pairs_.size());
    if (fresh) {
      pairs_.push_back({std::move(variable), std::move(value)});
      origin_.push_back(effect);
      return;
    }
    const bool replace = wins_ == Wins::LastTaken || std::less<const void*>()(effect, origin_[it->second]);
    if (!replace) return;
    pairs_[it->second].value = std::move(value);
    origin_[it->second] = effect;
  }

  const std::vector<TlaUpdatePair>& pairs() const { return pairs_; }
  bool empty() const { return pairs_.empty(); }

 private:
  Wins wins_;
  std::vector<TlaUpdatePair> pairs_;
  std::vector<const void*> origin_;  // the effect each value comes from
  std::unordered_map<std::string, size_t> at_;
};

// An action's updates: the sets, then the comparisons.
std::vector<TlaUpdatePair> joined(const PairList& sets, const PairList& comparisons) {
  std::vector<TlaUpdatePair> pairs = sets.pairs();
  pairs.insert(pairs.end(), comparisons.pairs().begin(), comparisons.pairs().end());
  return pairs;
}

// Builds the updates of one action: the variable of each effect's column
// with the effect's value.
class EffectUpdates {
 public:
  EffectUpdates(const TlaBuildContext& context, const TlaEntity& entity) : context_(context), entity_(entity) {
    for (const TlaVariable& variable : entity.variables) by_column_.emplace(variable.column, &variable);
  }

  // A sets effect on a column without a variable is dropped with a warning,
  // each time it is visited; so is one whose value the variable cannot hold.
  void add(const SetEffect& effect, PairList& pairs, bool warn = true) const {
    auto found = by_column_.find(effect.column);
    if (found == by_column_.end()) {
      if (warn)
        context_.warnings.push_back(
            fmt::format("{}: sets effect on non-axis column {} not exported", entity_.entity_id, effect.column));
      return;
    }
    std::optional<std::string> value = tla_effect_value(found->second->kind, effect.value);
    if (!value) {
      if (warn)
        context_.warnings.push_back(fmt::format("{}: sets effect {} == {} not exported: {} cannot hold it",
                                                entity_.entity_id, effect.column, tla_string_literal(effect.value),
                                                found->second->name));
      return;
    }
    pairs.add(found->second->name, std::move(*value), &effect);
  }

  // A comparison effect whose proposition has no variable is dropped silently.
  void add(const ComparisonEffect& effect, PairList& pairs) const {
    auto found = by_column_.find("__cmp:" + comparison_key_text(effect.proposition));
    if (found == by_column_.end()) return;
    pairs.add(found->second->name, effect.value ? "TRUE" : "FALSE", &effect);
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

// The frame, the binder and the update conjuncts every action shares.
void finish_action(const TlaBuildContext& context, const TlaEntity& entity, const std::vector<TlaUpdatePair>& pairs,
                   std::set<std::string>& changed, TlaAction& action) {
  for (const TlaUpdatePair& pair : pairs) {
    action.updates.push_back(tla_update(context.multi_instance, pair.variable, entity.binder, pair.value));
    changed.insert(pair.variable);
  }
  for (const TlaVariable& variable : entity.variables)
    if (!changed.count(variable.name)) action.unchanged.push_back(variable.name);
  if (context.multi_instance) action.binder = TlaBinder{entity.binder, entity.id_set};
}

class EntityActions {
 public:
  EntityActions(const TlaBuildContext& context, const EntityLifecycle& lifecycle, const TlaEntity& entity)
      : context_(context),
        lifecycle_(lifecycle),
        entity_(entity),
        effects_(context, entity),
        statements_(context.index.statements(entity.entity)),
        stem_(sanitize_tla_ident(entity.entity_id)) {
    for (const StateTransition& transition : lifecycle.transitions) {
      lifecycle_events_.insert(transition.event);
      auto raisers = context.index.raisers.find(transition.event);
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
      for (const StateTransition& transition : lifecycle_.transitions) add_transition(transition, status->name);
    add_source_actions();
    return std::move(actions_);
  }

 private:
  // Whether the use case moves the lifecycle: its effects then belong to
  // the transitions it takes.
  bool raises_lifecycle_event(UseCaseKey usecase) const { return lifecycle_raisers_.count(usecase) != 0; }

  // What the effects of `sources` set besides the status, the first in the
  // model's table winning a variable.
  std::vector<TlaUpdatePair> pairs_of(const std::vector<NodeId>& sources) const {
    PairList sets(PairList::Wins::FirstInTable), comparisons(PairList::Wins::FirstInTable);
    for (NodeId source : sources)
      for (const SetEffect* effect : effects_of(statements_.set_effects_by_source, source))
        if (effect->column != lifecycle_.column) effects_.add(*effect, sets);
    for (NodeId source : sources)
      for (const ComparisonEffect* effect : effects_of(statements_.comparison_effects_by_source, source))
        effects_.add(*effect, comparisons);
    return joined(sets, comparisons);
  }

  // What a transition raised by `raiser` sets besides the status: the
  // effects of the raiser and of the events it raises, the first in the
  // model's table winning a column. Made once per raiser.
  // An effect on a column without a variable warns each time a transition
  // takes it.
  const std::vector<TlaUpdatePair>& raiser_pairs(UseCaseKey raiser) {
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

  void add_transition(const StateTransition& transition, const std::string& status) {
    const std::string& event_id = context_.model.events.get(transition.event).id;
    std::string name = fmt::format("{}_{}_{}_to_{}", stem_, sanitize_tla_ident(event_id),
                                   sanitize_tla_ident(transition.from), sanitize_tla_ident(transition.to));
    if (transition_names_.count(name)) name = fmt::format("{}_{}", name, actions_.size());
    transition_names_.insert(name);
    const std::string comment = fmt::format("{}: {} -> {}", event_id, transition.from, transition.to);

    // One list of updates per raiser, each raiser once.
    std::vector<std::pair<UseCaseKey, const std::vector<TlaUpdatePair>*>> by_raiser;
    std::unordered_set<UseCaseKey> seen;
    auto raisers = context_.index.raisers.find(transition.event);
    if (raisers != context_.index.raisers.end())
      for (UseCaseKey raiser : raisers->second)
        if (seen.insert(raiser).second) by_raiser.emplace_back(raiser, &raiser_pairs(raiser));
    const bool same_for_all = std::all_of(by_raiser.begin(), by_raiser.end(),
                                          [&](const auto& r) { return *r.second == *by_raiser.front().second; });
    if (by_raiser.empty() || same_for_all) {
      const std::vector<TlaUpdatePair> pairs =
          by_raiser.empty() ? pairs_of({NodeId(transition.event)}) : *by_raiser.front().second;
      std::optional<UseCaseKey> usecase;
      if (by_raiser.size() == 1) usecase = by_raiser.front().first;
      add_transition_action(name, comment, transition, status, pairs, usecase);
      return;
    }
    // Raisers whose effects differ each take the transition in a step of
    // their own: conjoined, their updates could never hold together.
    for (const auto& [raiser, pairs] : by_raiser) {
      const std::string& raiser_id = context_.model.usecases.get(raiser).id;
      add_transition_action(fmt::format("{}_by_{}", name, sanitize_tla_ident(raiser_id)),
                            fmt::format("{} (raised by {})", comment, raiser_id), transition, status, *pairs, raiser);
    }
  }

  void add_transition_action(const std::string& name, std::string comment, const StateTransition& transition,
                             const std::string& status, const std::vector<TlaUpdatePair>& pairs,
                             std::optional<UseCaseKey> usecase) {
    TlaAction action;
    action.name = context_.names.claim(name);
    action.comment = std::move(comment);
    const std::string instance = context_.multi_instance ? fmt::format("{}[{}]", status, entity_.binder) : status;
    action.guards.push_back(fmt::format("{} = {}", instance, tla_quoted(transition.from)));
    std::set<std::string> changed{status};
    action.updates.push_back(tla_update(context_.multi_instance, status, entity_.binder, tla_quoted(transition.to)));
    finish_action(context_, entity_, pairs, changed, action);
    action.event = transition.event;
    action.usecase = usecase;
    actions_.push_back(std::move(action));
  }

  // One action per use case whose effects reach the entity, in the order of
  // their keys, for what the transitions do not carry: every effect of a
  // lifecycle without transitions; with transitions, the effects of use
  // cases that raise none of their events, the status aside. A use case's
  // effects are its own and those of the events it raises, the last value
  // in the model winning a column, as in its step of the state analysis.
  // A use case that only creates or deletes the entity has no such step:
  // what it sets is where the entity starts. An event no use case raises
  // gets an action of its own.
  void add_source_actions() {
    const bool with_transitions = !actions_.empty() || !lifecycle_.transitions.empty();
    std::unordered_map<UseCaseKey, bool> updates;  // use cases with an access: whether one updates
    for (const EntityAccess& access : entity_accesses(context_.model, entity_.entity))
      updates[access.usecase] |= access.kind == StepKind::Update;
    struct Group {
      std::string comment;
      PairList sets{PairList::Wins::LastTaken};
      PairList comparisons{PairList::Wins::FirstInTable};
      // A use case that neither creates nor updates the entity: the state
      // analysis takes no step with its sets(...), but one with the
      // comparisons it drives alone.
      bool without_access = false;
    };
    std::map<std::string, Group> groups;
    auto group = [&](std::string_view kind, std::string_view id) -> Group& {
      Group& found = groups[fmt::format("{}:{}", kind == "usecase" ? "uc" : "ev", id)];
      if (found.comment.empty()) found.comment = fmt::format("sets via {} {}", kind, id);
      return found;
    };
    auto usecase_group = [&](UseCaseKey usecase) -> Group* {
      if (with_transitions && raises_lifecycle_event(usecase)) return nullptr;
      auto access = updates.find(usecase);
      if (access != updates.end() && !access->second) return nullptr;
      Group& found = group("usecase", context_.model.usecases.get(usecase).id);
      found.without_access = access == updates.end();
      return &found;
    };
    auto groups_of = [&](NodeId actor) {
      std::vector<Group*> out;
      if (std::optional<UseCaseKey> usecase = actor.as<NodeKind::UseCase>()) {
        if (Group* found = usecase_group(*usecase)) out.push_back(found);
      } else if (std::optional<EventKey> event = actor.as<NodeKind::Event>()) {
        if (with_transitions && lifecycle_events_.count(*event)) return out;
        auto raisers = context_.index.raisers.find(*event);
        if (raisers == context_.index.raisers.end()) {
          out.push_back(&group("event", context_.model.events.get(*event).id));
          return out;
        }
        for (UseCaseKey raiser : raisers->second)
          if (Group* found = usecase_group(raiser); found && std::find(out.begin(), out.end(), found) == out.end())
            out.push_back(found);
      }
      return out;
    };
    for (const SetEffect* effect : statements_.set_effects) {
      if (with_transitions && effect->column == lifecycle_.column) continue;
      const std::vector<Group*> targets = groups_of(effect->actor);
      for (size_t i = 0; i < targets.size(); ++i) effects_.add(*effect, targets[i]->sets, i == 0);
    }
    for (const ComparisonEffect* effect : statements_.comparison_effects)
      for (Group* target : groups_of(effect->actor)) effects_.add(*effect, target->comparisons);

    for (auto& [key, found] : groups) {
      // A group exists once one of its effects reaches a variable.
      if (found.sets.empty() && found.comparisons.empty()) continue;
      std::string suffix = key;
      std::replace(suffix.begin(), suffix.end(), ':', '_');
      const std::string name = fmt::format("{}_{}", stem_, suffix);
      add_source_action(name, found.comment, joined(found.sets, found.comparisons));
      if (found.without_access && !found.sets.empty() && !found.comparisons.empty())
        add_source_action(name + "_comparisons", found.comment + ", the comparisons alone", found.comparisons.pairs());
    }
  }

  void add_source_action(const std::string& name, std::string comment, const std::vector<TlaUpdatePair>& pairs) {
    TlaAction action;
    action.name = context_.names.claim(sanitize_tla_ident(name));
    action.comment = std::move(comment);
    std::set<std::string> changed;
    finish_action(context_, entity_, pairs, changed, action);
    actions_.push_back(std::move(action));
  }

  const TlaBuildContext& context_;
  const EntityLifecycle& lifecycle_;
  const TlaEntity& entity_;
  const EffectUpdates effects_;
  const EntityStatements& statements_;
  const std::string stem_;
  std::unordered_set<EventKey> lifecycle_events_;
  std::unordered_set<UseCaseKey> lifecycle_raisers_;
  // The events each use case raises that have effects on the entity, in
  // the order of their keys.
  std::unordered_map<UseCaseKey, std::vector<EventKey>> effect_events_;
  struct RaiserPairs {
    std::vector<TlaUpdatePair> pairs;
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

std::vector<TlaAction> tla_transition_actions(const TlaBuildContext& context, const EntityLifecycle& lifecycle,
                                              const TlaEntity& entity) {
  std::vector<TlaAction> actions = EntityActions(context, lifecycle, entity).build();
  if (actions.empty())
    push_tla_fatal(context.warnings, TlaFatal::StutteringOnly,
                   fmt::format("{}: lifecycle has no transitions; Next is stuttering only", entity.entity_id));
  return actions;
}

}  // namespace trovlet
