#pragma once
// One entity's share of the TLA+ module: its state variables with their
// domains and initial values, its actions, and the definitions of its
// single-entity rules (Inv_, Forbidden_, Required_, Exclusive_).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/state/entity_lifecycle.h"
#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// What a creator's step asks of the slot it makes a row in: that it holds
// no row, or a spent one (tla_spent), and (with several rows) that the slot
// before it holds one, since rows are alike and made in turn.
std::vector<std::string> tla_free_slot_guards(const TlaEntity& entity, bool multi_instance);
// The second of those: the row at `binder` is made only once the one before
// it is (`made` its made flag). It reads rows by their numbers, which the
// symmetric form of a module (tla_symmetry.h) does without.
std::string tla_creation_order_guard(std::string_view binder, std::string_view made);

// That the slot `row` (the binder where empty) holds a row a new one cannot
// take the place of: made, and not spent.
std::string tla_slot_taken(const TlaEntity& entity, bool multi_instance, std::string_view row = {});

// None when the entity ends up with no variable; it then adds no warning.
std::optional<TlaEntity> tla_entity_definitions(const TlaBuildContext& context, const EntityLifecycle& lifecycle,
                                                const std::string& binder);

}  // namespace trovlet
