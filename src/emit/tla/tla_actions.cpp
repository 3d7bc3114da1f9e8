#include "emit/tla/tla_actions.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

#include <fmt/format.h>

#include "core/check/comparison.h"
#include "emit/tla/tla_conditions.h"
#include "emit/tla/tla_warnings.h"

namespace trovlet {

namespace {

struct UpdatePair {
  std::string variable;
  std::string value;
};

// Builds the updates of one action: the variable of each effect's column
// with the effect's value.
class EffectUpdates {
 public:
  EffectUpdates(const TlaBuildContext& context, const TlaEntity& entity) : context_(context), entity_(entity) {
    for (const TlaVariable& variable : entity.variables) by_column_.emplace(variable.column, variable.name);
  }

  // A sets effect on a column without a variable is dropped with a warning,
  // each time it is visited.
  void add(const SetEffect& effect, std::vector<UpdatePair>& pairs) const {
    auto found = by_column_.find(effect.column);
    if (found == by_column_.end()) {
      context_.warnings.push_back(
          fmt::format("{}: sets effect on non-axis column {} not exported", entity_.entity_id, effect.column));
      return;
    }
    pairs.push_back({found->second, tla_string_literal(effect.value)});
  }

  // A comparison effect whose proposition has no variable is dropped silently.
  void add(const ComparisonEffect& effect, std::vector<UpdatePair>& pairs) const {
    auto found = by_column_.find("__cmp:" + comparison_key_text(effect.proposition));
    if (found == by_column_.end()) return;
    pairs.push_back({found->second, effect.value ? "TRUE" : "FALSE"});
  }

  const std::string* variable_of(std::string_view column) const {
    auto found = by_column_.find(column);
    return found == by_column_.end() ? nullptr : &found->second;
  }

 private:
  const TlaBuildContext& context_;
  const TlaEntity& entity_;
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> by_column_;
};

// The frame, the binder and the update conjuncts every action shares.
void finish_action(const TlaBuildContext& context, const TlaEntity& entity, const std::vector<UpdatePair>& pairs,
                   std::set<std::string>& changed, TlaAction& action) {
  for (const UpdatePair& pair : pairs) {
    action.updates.push_back(tla_update(context.multi_instance, pair.variable, entity.binder, pair.value));
    changed.insert(pair.variable);
  }
  for (const TlaVariable& variable : entity.variables)
    if (!changed.count(variable.name)) action.unchanged.push_back(variable.name);
  if (context.multi_instance) action.binder = TlaBinder{entity.binder, entity.id_set};
}

template <class Effect>
const std::vector<const Effect*>& effects_of(const std::unordered_map<NodeId, std::vector<const Effect*>>& by_source,
                                             NodeId source) {
  static const std::vector<const Effect*> kNone;
  auto found = by_source.find(source);
  return found == by_source.end() ? kNone : found->second;
}

std::vector<TlaAction> transition_actions(const TlaBuildContext& context, const EntityLifecycle& lifecycle,
                                          const TlaEntity& entity, const EffectUpdates& effects) {
  std::vector<TlaAction> actions;
  const std::string* status = effects.variable_of(lifecycle.column);
  if (!status) return actions;
  const EntityStatements& statements = context.index.statements(entity.entity);
  const std::string stem = sanitize_tla_ident(entity.entity_id);
  // The names given so far, before the name table made them unique.
  std::unordered_set<std::string> base_names;
  for (const StateTransition& transition : lifecycle.transitions) {
    const std::string& event_id = context.model.events.get(transition.event).id;
    std::vector<UpdatePair> pairs;
    auto add_effects_of = [&](NodeId source) {
      for (const SetEffect* effect : effects_of(statements.set_effects_by_source, source))
        if (effect->column != lifecycle.column) effects.add(*effect, pairs);
      for (const ComparisonEffect* effect : effects_of(statements.comparison_effects_by_source, source))
        effects.add(*effect, pairs);
    };
    auto raisers = context.index.raisers.find(transition.event);
    if (raisers != context.index.raisers.end())
      for (UseCaseKey usecase : raisers->second) add_effects_of(usecase);
    add_effects_of(transition.event);

    std::string name = fmt::format("{}_{}_{}_to_{}", stem, sanitize_tla_ident(event_id),
                                   sanitize_tla_ident(transition.from), sanitize_tla_ident(transition.to));
    if (base_names.count(name)) name = fmt::format("{}_{}", name, actions.size());
    base_names.insert(name);

    TlaAction action;
    action.name = context.names.claim(name);
    action.comment = fmt::format("{}: {} -> {}", event_id, transition.from, transition.to);
    const std::string instance = context.multi_instance ? fmt::format("{}[{}]", *status, entity.binder) : *status;
    action.guards.push_back(fmt::format("{} = {}", instance, tla_quoted(transition.from)));
    std::set<std::string> changed{*status};
    action.updates.push_back(tla_update(context.multi_instance, *status, entity.binder, tla_quoted(transition.to)));
    finish_action(context, entity, pairs, changed, action);
    action.event = transition.event;
    actions.push_back(std::move(action));
  }
  return actions;
}

// A lifecycle without transitions: one action per use case or event whose
// effects reach the entity, in the order of their keys.
std::vector<TlaAction> effect_actions(const TlaBuildContext& context, const TlaEntity& entity,
                                      const EffectUpdates& effects) {
  struct Group {
    std::string comment;
    std::vector<UpdatePair> pairs;
  };
  std::map<std::string, Group> groups;
  // A group exists once one of its effects reaches a variable.
  auto add = [&](NodeId source, const auto& effect) {
    std::string_view kind;
    if (source.kind == NodeKind::UseCase)
      kind = "usecase";
    else if (source.kind == NodeKind::Event)
      kind = "event";
    else
      return;
    std::vector<UpdatePair> pairs;
    effects.add(effect, pairs);
    if (pairs.empty()) return;
    const std::string_view id = element_id(context.model, source);
    Group& group = groups[fmt::format("{}:{}", kind == "usecase" ? "uc" : "ev", id)];
    if (group.comment.empty()) group.comment = fmt::format("sets via {} {}", kind, id);
    group.pairs.push_back(std::move(pairs.front()));
  };
  const EntityStatements& statements = context.index.statements(entity.entity);
  for (const SetEffect* effect : statements.set_effects) add(effect->actor, *effect);
  for (const ComparisonEffect* effect : statements.comparison_effects) add(effect->actor, *effect);

  std::vector<TlaAction> actions;
  const std::string stem = sanitize_tla_ident(entity.entity_id);
  for (auto& [key, group] : groups) {
    std::string suffix = key;
    std::replace(suffix.begin(), suffix.end(), ':', '_');
    TlaAction action;
    action.name = context.names.claim(sanitize_tla_ident(fmt::format("{}_{}", stem, suffix)));
    action.comment = group.comment;
    std::set<std::string> changed;
    finish_action(context, entity, group.pairs, changed, action);
    actions.push_back(std::move(action));
  }
  return actions;
}

}  // namespace

std::string tla_update(bool multi_instance, const std::string& variable, const std::string& binder,
                       const std::string& value) {
  if (!multi_instance) return fmt::format("{}' = {}", variable, value);
  return fmt::format("{0}' = [{0} EXCEPT ![{1}] = {2}]", variable, binder, value);
}

std::vector<TlaAction> tla_transition_actions(const TlaBuildContext& context, const EntityLifecycle& lifecycle,
                                              const TlaEntity& entity) {
  const EffectUpdates effects(context, entity);
  std::vector<TlaAction> actions = transition_actions(context, lifecycle, entity, effects);
  if (!actions.empty()) return actions;
  actions = effect_actions(context, entity, effects);
  if (actions.empty())
    push_tla_fatal(context.warnings, TlaFatal::StutteringOnly,
                   fmt::format("{}: lifecycle has no transitions; Next is stuttering only", entity.entity_id));
  return actions;
}

}  // namespace trovlet
