#pragma once
// The lint rules: the review checks `lint` adds to the diagnostics, each
// finding a warning row (unconnected elements, naming conventions, the
// usual gaps of a requirements model).

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/review/review_finding.h"

namespace trovlet::review {

enum class LintRule : uint8_t {
#define LINT_RULE(variant, id, message, hint) variant,
#include "core/review/lint_rule.def"
};

// The rule id, as in "orphan-node".
std::string_view lint_rule_id(LintRule rule);

// A lint rule's finding, kept unworded: the rule, its subject, and for the
// column-naming rules the column's place among the subject's columns (or
// DTO fields). A large model has one for most of its elements.
struct LintHit {
  LintRule rule = LintRule::OrphanNode;
  uint32_t column = 0;
  NodeId subject;
};

// Every rule's hits: the element pass kind by kind in NodeKind order, each
// kind in arena order, then the kind passes in their fixed order.
std::vector<LintHit> lint_hits(const Model& model);

// The review row of a hit: a warning located at its subject's declaration.
ReviewFinding lint_hit_finding(const Model& model, const LintHit& hit);

// Every hit's row, in the same order.
ReviewFindings lint_rules(const Model& model);

}  // namespace trovlet::review
