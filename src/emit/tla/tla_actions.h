#pragma once
// The actions of one exported entity: one per lifecycle transition, with
// the sets effects of the use cases that raise its event and of the event
// itself (one per raiser where the raisers' effects differ); and one per use
// case or event whose effects reach the entity's variables outside the
// transitions.

#include <string>
#include <vector>

#include "core/state/entity_lifecycle.h"
#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// One update of an action: the variable and its new value.
struct TlaUpdatePair {
  std::string variable;
  std::string value;

  friend bool operator==(const TlaUpdatePair&, const TlaUpdatePair&) = default;
};

// `entity` holds the variables, binder and id set already; its actions are
// not filled yet. Names are claimed in the context's table.
std::vector<TlaAction> tla_transition_actions(const TlaBuildContext& context, const EntityLifecycle& lifecycle,
                                              const TlaEntity& entity);

// "x' = v", or "x' = [x EXCEPT ![b] = v]" in the multi-instance form.
std::string tla_update(bool multi_instance, const std::string& variable, const std::string& binder,
                       const std::string& value);

}  // namespace trovlet
