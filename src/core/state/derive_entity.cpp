/*
 * Runs the analysis of one entity as a fixed chain: the axes shape the transition steps, the steps
 * drive the exploration, and the rules are checked on the patterns it leaves in the result. The
 * stages append to the same list of findings, so their order here is the order of the findings.
 */
#include "core/state/derive_entity.h"

#include "core/state/entity_axes.h"
#include "core/state/single_entity_rules.h"
#include "core/state/transition_steps.h"

namespace trovlet {

StatePatternResult derive_entity_patterns(const StateContext& context, EntityKey entity,
                                          const ExplorationLimits& limits, ExplorationOutcome* outcome) {
  const EntityRecord& record = context.model.entities.get(entity);
  StatePatternResult result;
  result.entity_id = record.id;
  result.entity_label = record.label;
  result.axes = entity_axes(context, entity, result.diagnostics);
  if (result.axes.empty()) {
    // Nothing varies: one pattern, both initial and terminal.
    set_patterns(result, {PatternRow{{}, {}, true, true}});
    // Nothing was explored, so `outcome` keeps what the caller put in it.
    return result;
  }
  std::vector<TransitionStep> steps = build_transition_steps(context, entity, result.axes, result.diagnostics);
  ExplorationOutcome explored = explore_patterns(context, entity, steps, limits, result);
  result.no_creation_path = explored.no_creation_path;
  // Rules are not checked on an exploration that ran over budget.
  if (!explored.over_budget && !check_single_entity_rules(context, entity, result, limits.memory_budget))
    explored.over_budget = true;
  if (outcome) *outcome = explored;
  return result;
}

}  // namespace trovlet
