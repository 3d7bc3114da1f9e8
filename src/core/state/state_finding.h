#pragma once
// StateFinding: one finding of the state-pattern analysis, a kind with its
// fields. The renderers word it (the `states` reports with a severity
// marker, `check` as a warning sentence); here each kind fixes only what it
// carries. Build findings through the factories in namespace finding, so a
// wrong field list does not compile.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovlet {

enum class StateFindingKind : uint8_t {
#define STATE_FINDING(number, variant, severity, hinted, ...) variant = number,
#include "core/state/state_finding.def"
};

enum class FindingSeverity : uint8_t { Error, Warning, Info };

struct StateFinding {
  StateFindingKind kind = StateFindingKind::NoCreationPath;
  // The kind's text fields, in the order of state_finding_field_names.
  std::vector<std::string> texts;
  // PatternCapReached only: the cap in force and the theoretical bound.
  uint64_t cap = 0;
  uint64_t bound = 0;
  // Only the four kinds of state_finding_has_hint ever carry one.
  std::optional<std::string> hint;

  friend bool operator==(const StateFinding&, const StateFinding&) = default;
};

// The variant name, as in "ForbiddenReached".
std::string_view state_finding_kind_name(StateFindingKind kind);
FindingSeverity state_finding_severity(StateFindingKind kind);
// "[error]", "[warn]" or "[info]".
std::string_view severity_marker(FindingSeverity severity);
// The names of the text fields, in order.
const std::vector<std::string_view>& state_finding_field_names(StateFindingKind kind);
// ForbiddenReached, InvariantViolated and their two multi-entity kinds.
bool state_finding_has_hint(StateFindingKind kind);

namespace finding {

using Text = std::string;
using Hint = std::optional<std::string>;

StateFinding unreachable_variant(Text column, Text variant);
StateFinding conflicting_effects(Text usecase, Text column);
StateFinding transitions_and_sets(Text column);
StateFinding no_creation_path();
StateFinding pattern_cap_reached(uint64_t cap, uint64_t bound);
StateFinding forbidden_reached(Text condition, Text witness, Hint hint);
StateFinding invariant_violated(Text when_condition, Text then_condition, Text witness, Hint hint);
StateFinding required_missing(Text condition, Text witness);
StateFinding exclusive_co_occur(Text conditions, Text witness);
StateFinding multi_entity_forbidden_reached(Text entity_ids, Text condition, Text witnesses, Hint hint);
StateFinding multi_entity_invariant_violated(Text entity_ids, Text when_condition, Text then_condition,
                                             Text witnesses, Hint hint);
StateFinding multi_entity_not_evaluated(Text entity_ids, Text condition, Text reason);
StateFinding temporal_assertion_violated(Text usecase, Text expected, Text found);
StateFinding temporal_assertion_not_evaluated(Text usecase, Text assertion, Text reason);
StateFinding quantifier_not_evaluated(Text from, Text to, Text condition, Text reason);
StateFinding undriven_comparison(Text proposition, Text usage, Text reason);

}  // namespace finding

}  // namespace trovlet
