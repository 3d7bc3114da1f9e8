#include "core/state/analyze.h"

#include <algorithm>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "core/query/buc_scope.h"
#include "core/query/order_by_id.h"
#include "core/state/derive_entity.h"
#include "core/state/multi_entity_eval.h"
#include "core/state/multi_entity_texts.h"
#include "support/memory_info.h"

namespace trovlet {

namespace {

using EffectKey = std::pair<uint32_t, std::string_view>;  // entity index, column

// The value each (entity, column) holds right after the use case: its own
// set effects and those of the events it raises, the last one in statement
// order winning; then the lifecycle states its events' transitions reach,
// which override the sets.
std::map<EffectKey, AbstractValue> immediate_effects(const StateContext& context, UseCaseKey usecase,
                                                     const std::unordered_set<EventKey>& raised) {
  const Model& model = context.model;
  std::map<EffectKey, std::pair<uint32_t, AbstractValue>> sets;
  auto take_sets = [&](NodeId actor) {
    for (uint32_t position : positions_in(context.index.set_effects_by_actor, actor)) {
      const SetEffect& effect = model.set_effects[position];
      auto [it, fresh] = sets.try_emplace(EffectKey{effect.entity.index, effect.column}, position,
                                          abstract_value_of(effect.value));
      if (!fresh && it->second.first < position) it->second = {position, abstract_value_of(effect.value)};
    }
  };
  take_sets(usecase);
  for (EventKey event : raised) take_sets(event);

  std::map<EffectKey, std::pair<uint32_t, AbstractValue>> reached;
  for (EventKey event : raised)
    for (uint32_t position : positions_in(context.index.transitions_by_event, event)) {
      const StateTransition& t = model.state_transitions[position];
      const std::optional<std::string>& column = lifecycle_column(context, t.entity);
      if (!column || *column != t.column) continue;
      const std::string* to = resolve_state_variant(model.entities, t.entity, t.column, t.to);
      if (!to) continue;
      auto [it, fresh] =
          reached.try_emplace(EffectKey{t.entity.index, t.column}, position, AbstractValue::of_variant(*to));
      if (!fresh && it->second.first < position) it->second = {position, AbstractValue::of_variant(*to)};
    }

  std::map<EffectKey, AbstractValue> effects;
  for (auto& [key, value] : sets) effects.insert_or_assign(key, std::move(value.second));
  for (auto& [key, value] : reached) effects.insert_or_assign(key, std::move(value.second));
  return effects;
}

void check_after_assertion(const StateContext& context, std::vector<StatePatternResult>& results,
                           const ResultIndex& index, const AfterAssertion& assertion) {
  const Model& model = context.model;
  const std::string& usecase = model.usecases.get(assertion.usecase).id;
  const std::string expected = condition_text(model, assertion.condition);
  const std::map<EffectKey, AbstractValue> effects =
      immediate_effects(context, assertion.usecase, events_raised_by(model, assertion.usecase));
  for (const ConditionAtom& atom : assertion.condition) {
    if (const auto* compare = std::get_if<ConditionAtom::Compare>(&atom.atom)) {
      const std::string reason = fmt::format(
          "{} requires comparison evaluation; after(...) currently checks immediate equality effects only",
          comparison_atom_text(model, *compare));
      return record_multi_entity_finding(assertion.entities, index, results,
                                         finding::temporal_assertion_not_evaluated(usecase, expected, reason));
    }
    const auto& value = std::get<ConditionAtom::Value>(atom.atom);
    const std::string column = fmt::format("{}.{}", model.entities.get(value.entity).id, value.column);
    auto it = effects.find(EffectKey{value.entity.index, value.column});
    if (it == effects.end())
      return record_multi_entity_finding(
          assertion.entities, index, results,
          finding::temporal_assertion_violated(usecase, expected, column + " has no immediate effect"));
    if (it->second != abstract_value_of(value.value))
      return record_multi_entity_finding(
          assertion.entities, index, results,
          finding::temporal_assertion_violated(usecase, expected,
                                               column + "=" + abstract_value_plain_text(it->second)));
  }
}

// The scan of an entity's patterns for one that meets a condition: it stops
// at the first that holds or fails with an error.
struct Scan {
  bool holds = false;
  std::optional<std::string> error;
};

Scan scan_patterns(const Model& model, const StatePatternResult& result, EntityKey entity,
                   const std::vector<ConditionAtom>& condition) {
  std::vector<CombinationEntry> combination{CombinationEntry{entity, &result, 0}};
  const ConditionPlan plan = plan_condition(model, condition, combination);
  for (size_t p = 0; p < result.patterns.size(); ++p) {
    combination[0].pattern = p;
    const EvalOutcome outcome = eval_condition(plan, combination);
    if (std::holds_alternative<EvalTrue>(outcome)) return Scan{true, std::nullopt};
    if (const auto* error = std::get_if<EvalError>(&outcome)) return Scan{false, *error->text};
  }
  return Scan{};
}

void check_quantifier(const Model& model, std::vector<StatePatternResult>& results, const ResultIndex& index,
                      const QuantifiedConstraint& rule) {
  const std::optional<size_t> from = index.find(rule.from_entity);
  const std::optional<size_t> to = index.find(rule.to_entity);
  if (!from || !to) return;
  // An error in the when scan drops the rule without a trace.
  if (!scan_patterns(model, results[*from], rule.from_entity, rule.when).holds) return;
  const Scan where = scan_patterns(model, results[*to], rule.to_entity, rule.where);
  if (rule.kind == QuantifierKind::None && !where.holds && !where.error) return;

  const std::string& from_id = model.entities.get(rule.from_entity).id;
  const std::string& to_id = model.entities.get(rule.to_entity).id;
  const std::string label =
      fmt::format("{} when ({}) {} {} where ({})", from_id, condition_text(model, rule.when),
                  rule.kind == QuantifierKind::Has ? "has" : "none", to_id, condition_text(model, rule.where));
  std::string reason = where.error   ? *where.error
                       : where.holds ? "related condition has reachable patterns, but linked-instance cardinality is "
                                       "not represented in states"
                                     : "has/none depends on related row cardinality, which is not represented in "
                                       "states";
  record_multi_entity_finding({rule.from_entity, rule.to_entity}, index, results,
                              finding::quantifier_not_evaluated(from_id, to_id, label, std::move(reason)));
}

}  // namespace

std::unordered_set<EventKey> events_raised_by(const Model& model, UseCaseKey usecase) {
  std::unordered_set<EventKey> events;
  for (uint32_t position : relations_from(model, usecase)) {
    const Predicate& p = model.predicates[position];
    if (p.kind == EdgeKind::Raises && p.object.kind == NodeKind::Event)
      events.insert(p.object.key<NodeKind::Event>());
  }
  return events;
}

Result<std::vector<StatePatternResult>> analyze_state_patterns_within(const Model& model,
                                                                      const std::vector<std::string>& buc_ids,
                                                                      uint64_t max_patterns, uint64_t memory_budget) {
  std::optional<ElementSet> scope;
  if (!buc_ids.empty()) scope = buc_scope(model, buc_ids);
  const StateContext context = make_state_context(model, std::move(scope));

  const std::vector<EntityKey> order = keys_by_id<NodeKind::Entity>(model);
  std::vector<StatePatternResult> results;
  results.reserve(order.size());
  const ExplorationLimits limits{max_patterns, memory_budget};
  for (EntityKey entity : order) {
    ExplorationOutcome outcome;
    results.push_back(derive_entity_patterns(context, entity, limits, &outcome));
    if (outcome.over_budget)
      return Error(fmt::format("the state patterns of entity '{}' outgrow the memory budget of {} MiB after {} "
                               "patterns; lower --max-patterns (now {})",
                               results.back().entity_id, memory_budget >> 20, results.back().patterns.size(),
                               max_patterns));
  }

  const ResultIndex index(model, results, order);
  for (const MultiEntityForbidden& rule : model.multi_entity_forbidden)
    evaluate_multi_entity_forbidden(model, results, index, rule);
  for (const MultiEntityInvariant& rule : model.multi_entity_invariants)
    evaluate_multi_entity_invariant(model, results, index, rule);
  for (const AfterAssertion& assertion : model.after_assertions) check_after_assertion(context, results, index, assertion);
  if (!index.empty())
    for (const QuantifiedConstraint& rule : model.quantified_constraints) check_quantifier(model, results, index, rule);
  return results;
}

std::vector<StatePatternResult> analyze_state_patterns(const Model& model, const std::vector<std::string>& buc_ids,
                                                       uint64_t max_patterns) {
  // Without a budget nothing is refused but by the cap (the 32-bit pattern
  // positions count as one), so this form cannot fail.
  return std::move(analyze_state_patterns_within(model, buc_ids, max_patterns, UINT64_MAX)).value();
}

uint64_t default_state_memory_budget() {
  const uint64_t physical = physical_memory_bytes();
  return physical == 0 ? (uint64_t{4} << 30) : physical / 2;
}

}  // namespace trovlet
