/*
 * Keeps one table row per finding kind and builds findings that fit their row. The rows are
 * expanded from state_finding.def, which also supplies the enum in the header, so a kind's name,
 * severity, hint flag and field names are set in one place. The accessors read a row through
 * row(), and the factories in namespace finding go through make(), which checks the texts and the
 * hint against the row before it builds the finding.
 */
#include "core/state/state_finding.h"

#include <utility>

#include "support/check.h"

namespace trovlet {

namespace {

struct FindingRow {
  std::string_view name;
  FindingSeverity severity;
  bool hinted;
  // Its length is also the number of texts make() demands; empty for a kind without text fields.
  std::vector<std::string_view> field_names;
};

// Rows are found by the kind's numeric value, so the .def entries have to be numbered from 0
// without gaps and listed in that order; two entries that swapped places would give their kinds
// each other's name and fields.
const FindingRow kFindingRows[] = {
#define STATE_FINDING(number, variant, severity, hinted, ...) {#variant, FindingSeverity::severity, hinted, {__VA_ARGS__}},
#include "core/state/state_finding.def"
};

const FindingRow& row(StateFindingKind kind) {
  const auto index = static_cast<size_t>(kind);
  // Catches a kind that has no row, such as a number cast to the enum, before the table is read.
  TROVLET_CHECK(index < std::size(kFindingRows), "state finding kind out of range");
  return kFindingRows[index];
}

StateFinding make(StateFindingKind kind, std::vector<std::string> texts, std::optional<std::string> hint = {}) {
  // Counts the texts only: two of them in the wrong order pass, so each factory must list its
  // texts in the order of the .def entry.
  TROVLET_CHECK(texts.size() == row(kind).field_names.size(), "state finding field count");
  TROVLET_CHECK(!hint || row(kind).hinted, "state finding kind without hint");
  return StateFinding{kind, std::move(texts), 0, 0, std::move(hint)};
}

}  // namespace

std::string_view state_finding_kind_name(StateFindingKind kind) { return row(kind).name; }
FindingSeverity state_finding_severity(StateFindingKind kind) { return row(kind).severity; }
const std::vector<std::string_view>& state_finding_field_names(StateFindingKind kind) {
  return row(kind).field_names;
}

std::string_view severity_marker(FindingSeverity severity) {
  switch (severity) {
    case FindingSeverity::Error: return "[error]";
    case FindingSeverity::Warning: return "[warn]";
    case FindingSeverity::Info: return "[info]";
  }
  // Reached only by a value outside the enumerators. With no default case in the switch, compilers
  // can warn when a new severity is not handled.
  return "[warn]";
}

bool state_finding_has_hint(StateFindingKind kind) { return row(kind).hinted; }

namespace finding {

using K = StateFindingKind;

StateFinding unreachable_variant(Text column, Text variant) {
  return make(K::UnreachableVariant, {std::move(column), std::move(variant)});
}
StateFinding conflicting_effects(Text usecase, Text column) {
  return make(K::ConflictingEffects, {std::move(usecase), std::move(column)});
}
StateFinding transitions_and_sets(Text column) { return make(K::TransitionsAndSets, {std::move(column)}); }
StateFinding no_creation_path() { return make(K::NoCreationPath, {}); }
StateFinding pattern_cap_reached(uint64_t cap, uint64_t bound) {
  // This kind has no text fields; its two numbers are set after make(), which leaves cap and bound
  // at 0 for the other factories.
  StateFinding f = make(K::PatternCapReached, {});
  f.cap = cap;
  f.bound = bound;
  return f;
}
// The texts come in by value and are moved on, so a caller that passes a named string, as with a
// cached witness, keeps its own.
StateFinding forbidden_reached(Text condition, Text witness, Hint hint) {
  return make(K::ForbiddenReached, {std::move(condition), std::move(witness)}, std::move(hint));
}
StateFinding invariant_violated(Text when_condition, Text then_condition, Text witness, Hint hint) {
  return make(K::InvariantViolated, {std::move(when_condition), std::move(then_condition), std::move(witness)},
              std::move(hint));
}
StateFinding required_missing(Text condition, Text witness) {
  return make(K::RequiredMissing, {std::move(condition), std::move(witness)});
}
StateFinding exclusive_co_occur(Text conditions, Text witness) {
  return make(K::ExclusiveCoOccur, {std::move(conditions), std::move(witness)});
}
StateFinding multi_entity_forbidden_reached(Text entity_ids, Text condition, Text witnesses, Hint hint) {
  return make(K::MultiEntityForbiddenReached, {std::move(entity_ids), std::move(condition), std::move(witnesses)},
              std::move(hint));
}
StateFinding multi_entity_invariant_violated(Text entity_ids, Text when_condition, Text then_condition,
                                             Text witnesses, Hint hint) {
  return make(K::MultiEntityInvariantViolated,
              {std::move(entity_ids), std::move(when_condition), std::move(then_condition), std::move(witnesses)},
              std::move(hint));
}
StateFinding multi_entity_not_evaluated(Text entity_ids, Text condition, Text reason) {
  return make(K::MultiEntityNotEvaluated, {std::move(entity_ids), std::move(condition), std::move(reason)});
}
StateFinding temporal_assertion_violated(Text usecase, Text expected, Text found) {
  return make(K::TemporalAssertionViolated, {std::move(usecase), std::move(expected), std::move(found)});
}
StateFinding temporal_assertion_not_evaluated(Text usecase, Text assertion, Text reason) {
  return make(K::TemporalAssertionNotEvaluated, {std::move(usecase), std::move(assertion), std::move(reason)});
}
StateFinding quantifier_not_evaluated(Text from, Text to, Text condition, Text reason) {
  return make(K::QuantifierNotEvaluated, {std::move(from), std::move(to), std::move(condition), std::move(reason)});
}
StateFinding undriven_comparison(Text proposition, Text usage, Text reason) {
  return make(K::UndrivenComparison, {std::move(proposition), std::move(usage), std::move(reason)});
}

}  // namespace finding

}  // namespace trovlet
