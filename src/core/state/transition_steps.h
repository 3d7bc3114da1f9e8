#pragma once
// Transition steps: the ways in which use cases create, change and delete
// one entity, as guards and assignments over its columns. Built once per
// entity; the pattern exploration moves patterns along them.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/state/state_index.h"
#include "core/state/state_result.h"

namespace trovlet {

enum class StepKind : uint8_t { Create, Update, Delete };

// One (column, value) condition or assignment; the column views a text of
// the model or of the entity's axes.
struct StepPair {
  std::string_view column;
  AbstractValue value;
};

struct TransitionStep {
  std::string_view name;  // the id of the use case the step stands for
  std::vector<StepPair> guard;
  std::vector<StepPair> assignments;
  std::optional<std::string_view> buc;
  StepKind kind = StepKind::Update;
};

// One way a use case reaches an entity: it creates, updates (or writes) or
// deletes it.
struct EntityAccess {
  StepKind kind;
  UseCaseKey usecase;
};

// The accesses of the predicates that create, write, update or delete the
// entity, directly or through an invoked API: by use case id, then kind,
// each pair once.
std::vector<EntityAccess> entity_accesses(const Model& model, EntityKey entity);

// The steps of one entity: its lifecycle steps (one per transition and
// raising use case in scope), then one step per (kind, use case) that
// creates, updates or deletes it, with the guards of triggering events.
// Appends ConflictingEffects and TransitionsAndSets findings.
std::vector<TransitionStep> build_transition_steps(const StateContext& context, EntityKey entity,
                                                   const std::vector<StateAxis>& axes,
                                                   std::vector<StateFinding>& findings);

}  // namespace trovlet
