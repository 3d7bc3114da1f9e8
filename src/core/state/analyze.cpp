#include "core/state/analyze.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "core/query/buc_scope.h"
#include "core/query/order_by_id.h"
#include "core/state/derive_entity.h"
#include "core/state/multi_entity_eval.h"
#include "core/state/multi_entity_texts.h"
#include "support/parallel.h"
#include "support/memory_info.h"

namespace trovlet {

namespace {

using EffectKey = std::pair<uint32_t, std::string_view>;  // entity index, column

// Up to this cap an entity's patterns take little memory, so several
// entities may be explored at once. Entities and rules go to the threads in
// blocks of a few milliseconds' work, so that a small model (up to a few
// hundred entities) stays on one thread.
constexpr uint64_t kParallelPatternCap = 4096;
constexpr size_t kEntitiesPerBlock = 256;
constexpr size_t kRulesPerBlock = 1024;

// The value each (entity, column) holds right after the use case: its own
// set effects and those of the events it raises, the last one in statement
// order winning; then the lifecycle states its events' transitions reach,
// which override the sets.
std::map<EffectKey, AbstractValue> immediate_effects(const StateContext& context, UseCaseKey usecase,
                                                     const std::unordered_set<EventKey>& raised) {
  const Model& model = context.model;
  std::map<EffectKey, std::pair<uint32_t, AbstractValue>> sets;
  auto take_sets = [&](std::span<const uint32_t> positions) {
    for (uint32_t position : positions) {
      const SetEffect& effect = model.set_effects[position];
      auto [it, fresh] = sets.try_emplace(EffectKey{effect.entity.index, effect.column}, position,
                                          abstract_value_of(effect.value));
      if (!fresh && it->second.first < position) it->second = {position, abstract_value_of(effect.value)};
    }
  };
  take_sets(positions_in(context.index.set_effects_by_usecase, usecase));
  for (EventKey event : raised) take_sets(positions_in(context.index.set_effects_by_event, event));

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

// The finding of one after-assertion, if it has one.
std::optional<StateFinding> check_after_assertion(const StateContext& context, const AfterAssertion& assertion) {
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
      return finding::temporal_assertion_not_evaluated(usecase, expected, reason);
    }
    const auto& value = std::get<ConditionAtom::Value>(atom.atom);
    const std::string column = fmt::format("{}.{}", model.entities.get(value.entity).id, value.column);
    auto it = effects.find(EffectKey{value.entity.index, value.column});
    if (it == effects.end())
      return finding::temporal_assertion_violated(usecase, expected, column + " has no immediate effect");
    if (!abstract_value_meets(it->second, abstract_value_of(value.value)))
      return finding::temporal_assertion_violated(usecase, expected,
                                                  column + "=" + abstract_value_plain_text(it->second));
  }
  return std::nullopt;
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

// The finding of one to-many quantifier, if it has one.
std::optional<StateFinding> check_quantifier(const Model& model, const std::vector<StatePatternResult>& results,
                                             const ResultIndex& index, const QuantifiedConstraint& rule) {
  const std::optional<size_t> from = index.find(rule.from_entity);
  const std::optional<size_t> to = index.find(rule.to_entity);
  if (!from || !to) return std::nullopt;
  // An error in the when scan drops the rule without a trace.
  if (!scan_patterns(model, results[*from], rule.from_entity, rule.when).holds) return std::nullopt;
  const Scan where = scan_patterns(model, results[*to], rule.to_entity, rule.where);
  if (rule.kind == QuantifierKind::None && !where.holds && !where.error) return std::nullopt;

  const std::string& from_id = model.entities.get(rule.from_entity).id;
  const std::string& to_id = model.entities.get(rule.to_entity).id;
  // A quantifier without a `where` counts every related row.
  const bool any_row = rule.where.empty();
  std::string label =
      fmt::format("{} when ({}) {} {}", from_id, condition_text(model, rule.when),
                  rule.kind == QuantifierKind::Has ? "has" : "none", to_id);
  if (!any_row) label += fmt::format(" where ({})", condition_text(model, rule.where));
  std::string reason = where.error ? *where.error
                       : where.holds
                           ? (any_row ? "related rows are reachable, but linked-instance cardinality is not "
                                        "represented in states"
                                      : "related condition has reachable patterns, but linked-instance cardinality "
                                        "is not represented in states")
                           : "has/none depends on related row cardinality, which is not represented in states";
  return finding::quantifier_not_evaluated(from_id, to_id, label, std::move(reason));
}

// The findings of the rules that span entities or use cases, rule by rule
// in table order: multi-entity forbidden states, multi-entity invariants,
// after-assertions, quantifiers. The rules only read the results, so they
// are decided on several threads and their findings recorded in order.
void check_cross_entity_rules(const StateContext& context, std::vector<StatePatternResult>& results,
                              const std::vector<EntityKey>& order) {
  const Model& model = context.model;
  const ResultIndex index(model, results, order);
  const size_t forbidden = model.multi_entity_forbidden.size();
  const size_t invariants = forbidden + model.multi_entity_invariants.size();
  const size_t afters = invariants + model.after_assertions.size();
  const size_t rules = afters + (index.empty() ? 0 : model.quantified_constraints.size());
  std::vector<std::vector<StateFinding>> findings(rules);
  auto decide = [&](size_t r) {
    if (r < forbidden) {
      findings[r] = multi_entity_forbidden_findings(model, results, index, model.multi_entity_forbidden[r]);
    } else if (r < invariants) {
      findings[r] = multi_entity_invariant_findings(model, results, index, model.multi_entity_invariants[r - forbidden]);
    } else if (r < afters) {
      if (std::optional<StateFinding> f = check_after_assertion(context, model.after_assertions[r - invariants]))
        findings[r].push_back(std::move(*f));
    } else if (std::optional<StateFinding> f =
                   check_quantifier(model, results, index, model.quantified_constraints[r - afters])) {
      findings[r].push_back(std::move(*f));
    }
  };
  parallel_for(rules, kRulesPerBlock, decide);
  for (size_t r = 0; r < rules; ++r) {
    if (findings[r].empty()) continue;
    std::vector<EntityKey> quantified;
    const std::vector<EntityKey>* entities = &quantified;
    if (r < forbidden) {
      entities = &model.multi_entity_forbidden[r].entities;
    } else if (r < invariants) {
      entities = &model.multi_entity_invariants[r - forbidden].entities;
    } else if (r < afters) {
      entities = &model.after_assertions[r - invariants].entities;
    } else {
      const QuantifiedConstraint& rule = model.quantified_constraints[r - afters];
      quantified = {rule.from_entity, rule.to_entity};
    }
    for (StateFinding& f : findings[r]) record_multi_entity_finding(*entities, index, results, std::move(f));
  }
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
  std::vector<StatePatternResult> results(order.size());
  const ExplorationLimits limits{max_patterns, memory_budget};
  // Entities are derived apart from one another. Only under a small cap do
  // several run at once: a large one keeps one entity's patterns at a time
  // within the budget. The first entity over budget (in order) is the one
  // named, however the threads ran: none before it is skipped.
  std::atomic<size_t> first_over_budget{SIZE_MAX};
  auto derive = [&](size_t i, const ExplorationLimits& entity_limits) {
    if (i > first_over_budget.load()) return;
    // Filled here for every entity, so that the rules after may read it from any thread.
    (void)lifecycle_column(context, order[i]);
    ExplorationOutcome outcome;
    results[i] = derive_entity_patterns(context, order[i], entity_limits, &outcome);
    if (!outcome.over_budget) return;
    for (size_t seen = first_over_budget.load(); i < seen && !first_over_budget.compare_exchange_weak(seen, i);) {
    }
  };
  if (max_patterns <= kParallelPatternCap) {
    parallel_for(order.size(), kEntitiesPerBlock, [&](size_t i) { derive(i, limits); });
  } else {
    // The budget bounds every result kept, not each: an entity gets what
    // the ones before it left.
    uint64_t held = 0;
    for (size_t i = 0; i < order.size(); ++i) {
      derive(i, ExplorationLimits{max_patterns, memory_budget > held ? memory_budget - held : 0});
      held += state_result_bytes(results[i]);
    }
  }
  if (const size_t over = first_over_budget.load(); over != SIZE_MAX)
    return Error(fmt::format("the state patterns of entity '{}' outgrow the memory budget of {} MiB after {} "
                             "patterns; lower --max-patterns (now {})",
                             results[over].entity_id, memory_budget >> 20, results[over].patterns.size(),
                             max_patterns));

  check_cross_entity_rules(context, results, order);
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
  const uint64_t budget = physical == 0 ? (uint64_t{4} << 30) : physical / 2;
  // Under a limit of its own (an address-space limit, a cgroup's) the
  // patterns get half of what the limit leaves, as they get half of the
  // machine: the other half is for the findings, the report and the allocator.
  const uint64_t headroom = memory_headroom_bytes();
  return headroom == UINT64_MAX ? budget : std::min(budget, headroom / 2);
}

}  // namespace trovlet
