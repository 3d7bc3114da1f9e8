/*
 * Groups a model's statements by the entity, use case or event they name, so that later steps look
 * rows up instead of scanning the tables, and wraps the result in a StateContext.
 * index_state_model builds the index one part after the other; make_state_context can build the
 * same parts side by side and adds the BUC ids, the scope and empty slots for the lifecycle
 * columns. lifecycle_column fills those slots on demand, so it needs a context that has them.
 */
#include "core/state/state_index.h"

#include <utility>

#include "core/state/worth_threads.h"

namespace trovlet {

namespace {

template <class Rows>
PositionLists by_entity(const Model& model, const Rows& rows) {
  return PositionLists(model.entities.size(), rows.size(), [&](size_t i) { return rows[i].entity.index; });
}

// The arena slot of the actor when it is of kind K, else none (0).
template <NodeKind K>
uint32_t actor_slot(const SetEffect& effect) {
  // A set effect goes through this once per actor kind; the kind that does not match gives 0,
  // which PositionLists leaves out, so a row is found in at most one of the two lists.
  const std::optional<ElementKey<K>> key = effect.actor.as<K>();
  return key ? key->index : 0;
}

// Everything of the index but the lifecycle lookups.
void index_statements(const Model& model, StateIndex& index) {
  index.usecases_by_id.reserve(model.usecases.size());
  index.comparison_effects = by_entity(model, model.comparison_effects);
  index.forbidden_rules = by_entity(model, model.forbidden_rules);
  index.required_rules = by_entity(model, model.required_rules);
  index.exclusive_rules = by_entity(model, model.exclusive_rules);
  index.invariant_rules = by_entity(model, model.invariant_rules);
  // Use cases that share an id are all kept, in the order of the model's table.
  for (const auto& [key, usecase] : model.usecases) index.usecases_by_id[usecase.id].push_back(key);
  for (const Predicate& p : model.predicates)
    if (p.kind == EdgeKind::Triggers && p.object.kind == NodeKind::UseCase)
      index.triggered_usecase_ids.insert(model.usecases.get(p.object.key<NodeKind::UseCase>()).id);
  const std::vector<SetEffect>& sets = model.set_effects;
  index.set_effects_by_usecase = PositionLists(model.usecases.size(), sets.size(),
                                               [&](size_t i) { return actor_slot<NodeKind::UseCase>(sets[i]); });
  index.set_effects_by_event =
      PositionLists(model.events.size(), sets.size(), [&](size_t i) { return actor_slot<NodeKind::Event>(sets[i]); });
  const std::vector<StateTransition>& transitions = model.state_transitions;
  index.transitions_by_event = PositionLists(model.events.size(), transitions.size(),
                                             [&](size_t i) { return transitions[i].event.index; });
}

}  // namespace

StateIndex index_state_model(const Model& model) {
  StateIndex index;
  index.lifecycle = index_lifecycles(model);
  index_statements(model, index);
  return index;
}

StateContext make_state_context(const Model& model, std::optional<ElementSet> scope) {
  // The parts of the index and the BUC ids only read the model: they are
  // made side by side.
  StateIndex index;
  UsecaseBucIds buc_ids;
  // Below the threshold one block spans all three parts; otherwise each part is a block of its
  // own.
  const size_t block = model.predicates.size() < kPredicatesWorthThreads ? 3 : 1;
  parallel_for(3, block, [&](size_t part) {
    // Parts 0 and 1 may write to the same index at the same time: index_statements must not touch
    // `lifecycle`, and part 0 nothing else.
    switch (part) {
      case 0: index.lifecycle = index_lifecycles(model); break;
      case 1: index_statements(model, index); break;
      default: buc_ids = usecase_buc_ids(model); break;
    }
  });
  StateContext context{model, std::move(index), std::move(buc_ids), std::move(scope), {}};
  context.lifecycle_columns.resize(model.entities.size());
  return context;
}

const std::optional<std::string>& lifecycle_column(const StateContext& context, EntityKey entity) {
  (void)context.model.entities.get(entity);  // a stale key ends the process here
  // The outer optional tells whether the column was worked out, the inner one whether the entity
  // has one, so an entity without a column is not worked out again. Keys count from 1, hence the -
  // 1.
  std::optional<std::optional<std::string>>& slot = context.lifecycle_columns[entity.index - 1];
  if (!slot) {
    slot.emplace(entity_lifecycle_column(context.model, context.index.lifecycle, entity));
  }
  return *slot;
}

bool usecase_in_scope(const StateContext& context, UseCaseKey usecase) {
  // No scope admits each use case, whereas an empty set admits none.
  return !context.scope || context.scope->contains(usecase);
}

std::optional<std::string_view> buc_of(const StateContext& context, UseCaseKey usecase) {
  auto it = context.buc_ids.find(usecase);
  if (it == context.buc_ids.end()) return std::nullopt;
  return it->second;
}

}  // namespace trovlet
