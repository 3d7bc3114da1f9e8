#pragma once
// One entity's share of the TLA+ module: its state variables with their
// domains and initial values, its actions, and the definitions of its
// single-entity rules (Inv_, Forbidden_, Required_, Exclusive_).

#include <optional>
#include <string>

#include "core/state/entity_lifecycle.h"
#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// None when the entity ends up with no variable; it then adds no warning.
std::optional<TlaEntity> tla_entity_definitions(const TlaBuildContext& context, const EntityLifecycle& lifecycle,
                                                const std::string& binder);

}  // namespace trovlet
