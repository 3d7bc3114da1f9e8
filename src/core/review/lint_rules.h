#pragma once
// The lint rules: the review checks `lint` adds to the diagnostics, each
// finding a warning row (unconnected elements, naming conventions, the
// usual gaps of a requirements model).

#include <cstdint>
#include <string_view>

#include "core/review/review_finding.h"

namespace trovlet::review {

enum class LintRule : uint8_t {
#define LINT_RULE(variant, id, message, hint) variant,
#include "core/review/lint_rule.def"
};

// The rule id, as in "orphan-node".
std::string_view lint_rule_id(LintRule rule);

// Every rule's rows: the element pass kind by kind in NodeKind order, each
// kind in arena order, then the kind passes in their fixed order.
ReviewFindings lint_rules(const Model& model);

}  // namespace trovlet::review
