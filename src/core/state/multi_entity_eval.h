#pragma once
// Multi-entity constraints decided over the cross product of the entities'
// pattern lists, with violating combinations as witnesses; and the
// condition evaluator the after-assertions and quantifiers share.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/model/model.h"
#include "core/state/state_result.h"

namespace trovlet {

// Where each entity's result sits in the results list.
class ResultIndex {
 public:
  ResultIndex() = default;
  ResultIndex(const Model& model, const std::vector<StatePatternResult>& results,
              const std::vector<EntityKey>& entity_of_result);
  std::optional<size_t> find(EntityKey entity) const;
  bool empty() const { return count_ == 0; }

 private:
  std::vector<size_t> at_;  // by arena position; npos where there is no result
  size_t count_ = 0;
};

// The walk stops adding witnesses here, and a product above the cap is not walked.
inline constexpr size_t kWitnessLimit = 16;
inline constexpr uint64_t kCrossProductCap = 4096;

// One entry of a combination: an entity and one pattern of its result.
struct CombinationEntry {
  EntityKey entity;
  const StatePatternResult* result;
  size_t pattern;
};

// One atom of a condition compiled for a fixed combination layout: a
// constant error, a value one axis must hold, or two axes compared.
struct AtomPlan {
  enum class Kind : uint8_t { Error, Value, Equal, NotEqual };
  Kind kind = Kind::Error;
  std::string error;
  size_t slot = 0;  // the combination entry read
  size_t axis = 0;
  AxisMatch match;  // Value: the codes that hold it
  size_t rhs_slot = 0;
  size_t rhs_axis = 0;
};

struct ConditionPlan {
  std::vector<AtomPlan> atoms;
};

// `layout` gives each combination entry's entity and result, in order.
ConditionPlan plan_condition(const Model& model, const std::vector<ConditionAtom>& atoms,
                             const std::vector<CombinationEntry>& layout);

struct EvalTrue {};
struct EvalFalse {};
// The error text lives in the plan: copy it before the plan goes.
struct EvalError {
  const std::string* text;
};
using EvalOutcome = std::variant<EvalTrue, EvalFalse, EvalError>;

// All atoms must hold: a false atom decides at once; otherwise the first
// error, if any, is the outcome. `combination` follows the plan's layout.
EvalOutcome eval_condition(const ConditionPlan& plan, const std::vector<CombinationEntry>& combination);

// Appends the finding to the result of each listed entity that has one
// (copies to all but the last, which takes it).
void record_multi_entity_finding(const std::vector<EntityKey>& entities, const ResultIndex& index,
                                 std::vector<StatePatternResult>& results, StateFinding finding);

// The findings of one constraint, each for every entity it names. They only
// read the results, so that several constraints may be decided at once.
std::vector<StateFinding> multi_entity_forbidden_findings(const Model& model,
                                                          const std::vector<StatePatternResult>& results,
                                                          const ResultIndex& index, const MultiEntityForbidden& rule);
std::vector<StateFinding> multi_entity_invariant_findings(const Model& model,
                                                          const std::vector<StatePatternResult>& results,
                                                          const ResultIndex& index, const MultiEntityInvariant& rule);

}  // namespace trovlet
