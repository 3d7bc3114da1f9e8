#include "core/state/state_index.h"

#include <utility>

namespace trovlet {

namespace {

void index_rules(const std::vector<EntityRule>& rules, PositionsByEntity& out) {
  for (uint32_t i = 0; i < rules.size(); ++i) out[rules[i].entity].push_back(i);
}

}  // namespace

StateIndex index_state_model(const Model& model) {
  StateIndex index;
  index.lifecycle = index_lifecycles(model);
  for (uint32_t i = 0; i < model.comparison_effects.size(); ++i)
    index.comparison_effects[model.comparison_effects[i].entity].push_back(i);
  index_rules(model.forbidden_rules, index.forbidden_rules);
  index_rules(model.required_rules, index.required_rules);
  index_rules(model.exclusive_rules, index.exclusive_rules);
  for (uint32_t i = 0; i < model.invariant_rules.size(); ++i)
    index.invariant_rules[model.invariant_rules[i].entity].push_back(i);
  for (const auto& [key, usecase] : model.usecases) index.usecases_by_id[usecase.id].push_back(key);
  for (const Predicate& p : model.predicates)
    if (p.kind == EdgeKind::Triggers && p.object.kind == NodeKind::UseCase)
      index.triggered_usecase_ids.insert(model.usecases.get(p.object.key<NodeKind::UseCase>()).id);
  for (uint32_t i = 0; i < model.set_effects.size(); ++i)
    index.set_effects_by_actor[model.set_effects[i].actor].push_back(i);
  for (uint32_t i = 0; i < model.state_transitions.size(); ++i)
    index.transitions_by_event[model.state_transitions[i].event].push_back(i);
  return index;
}

StateContext make_state_context(const Model& model, std::optional<ElementSet> scope) {
  StateContext context{model, index_state_model(model), usecase_buc_ids(model), std::move(scope), {}};
  context.lifecycle_columns.resize(model.entities.size());
  return context;
}

const std::optional<std::string>& lifecycle_column(const StateContext& context, EntityKey entity) {
  (void)context.model.entities.get(entity);  // a stale key ends the process here
  std::optional<std::optional<std::string>>& slot = context.lifecycle_columns[entity.index - 1];
  if (!slot) {
    std::optional<LifecycleStateMap> map = entity_lifecycle_of(context.model, context.index.lifecycle, entity);
    slot.emplace(map ? std::optional<std::string>(std::move(map->column)) : std::nullopt);
  }
  return *slot;
}

bool usecase_in_scope(const StateContext& context, UseCaseKey usecase) {
  return !context.scope || context.scope->contains(usecase);
}

std::optional<std::string_view> buc_of(const StateContext& context, UseCaseKey usecase) {
  auto it = context.buc_ids.find(usecase);
  if (it == context.buc_ids.end()) return std::nullopt;
  return it->second;
}

}  // namespace trovlet
