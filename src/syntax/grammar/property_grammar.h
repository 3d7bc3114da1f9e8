#pragma once
// Temporal properties: "property", an id, an optional label, and a formula
// always(e), eventually(e) or leads_to(p, q) over boolean expressions.

#include <optional>

#include "syntax/ast/property.h"
#include "syntax/grammar/context.h"

namespace trovlet {

std::optional<PropertyDecl> parse_temporal_property(ParseContext& ctx);

// leads_to, always, eventually, tried in this order. The three heads are
// soft keywords: identifiers matched by their exact text.
std::optional<TemporalFormula> parse_temporal_formula(ParseContext& ctx);

}  // namespace trovlet
