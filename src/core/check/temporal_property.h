#pragma once
// Temporal properties: each `property` declaration is lowered into the
// model's temporal-property table. Only the shape of each comparison is
// checked; entity and column names stay as written (the TLA+ exporter
// resolves them).

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"
#include "syntax/ast/property.h"

namespace trovlet {

// The ids recorded so far, so that a repeat is found without a walk over
// the table. One per model build.
struct PropertyPass {
  std::unordered_set<std::string> ids;
};

// Appends the property, or reports a repeated id or the first lowering
// error, both at the declaration.
void lower_temporal_property(Model& model, const PropertyDecl& property, uint32_t file, Diagnostics& diagnostics,
                             PropertyPass& pass);

// The expression's tree with each comparison lowered to an atom, or the
// text of the first error, left to right. Walks with an explicit stack, so
// any depth of nesting is fine.
std::variant<TemporalExpr, std::string> lower_temporal_expr(const Expr& expr);

// "true" and "false" give Bool, "null" Null, "present" Present, any other
// word the Variant of that name.
EffectValue value_symbol(std::string_view word);

}  // namespace trovlet
