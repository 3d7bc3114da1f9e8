#pragma once
// The actions of one exported entity: one per transition a use case
// raises, on the lifecycle column or beside it, with the sets effects of the
// use cases that raise its event and of the event itself (one per raiser
// where the raisers' effects differ); and one per use case whose effects
// reach the entity's variables outside the transitions.

#include <optional>
#include <string>
#include <vector>

#include "core/state/entity_lifecycle.h"
#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// One update of an action: the variable and the values it may take. The
// model may set a column to several values in one step, or to one the
// variable cannot hold; the action then lets it take any of them.
struct TlaUpdatePair {
  std::string variable;
  std::vector<std::string> values;  // in the order first met
  // The variable's whole domain, when some value did not fit it; or the
  // values `present` gives it, any but null.
  std::optional<std::string> any_of;
  // `any_of` is only what `present` gives: a value, never null, which the
  // step's comparisons on the column narrow further.
  bool present = false;

  friend bool operator==(const TlaUpdatePair&, const TlaUpdatePair&) = default;
};

// `entity` holds the variables, binder and id set already; its actions are
// not filled yet. Names are claimed in the context's table.
std::vector<TlaAction> tla_transition_actions(const TlaBuildContext& context, const EntityLifecycle& lifecycle,
                                              const TlaEntity& entity);

// "x' = v", or "x' = [x EXCEPT ![b] = v]" in the multi-instance form.
std::string tla_update(bool multi_instance, const std::string& variable, const std::string& binder,
                       const std::string& value);
// "x' \in S", or "\E v \in S: x' = [x EXCEPT ![b] = v]" in the
// multi-instance form.
std::string tla_update_choice(bool multi_instance, const std::string& variable, const std::string& binder,
                              const std::string& set);

// The conjuncts on one line, each in parentheses where there are several,
// so that none (an IF ... ELSE, an \E) takes in those after it.
std::string tla_conjunction(const std::vector<std::string>& conjuncts);

// The warning for a sets effect whose value the variable cannot hold.
std::string tla_any_value_warning(const std::string& entity_id, const SetEffect& effect, const TlaVariable& variable);

}  // namespace trovlet
