/*
 * Words the findings, axis labels, cell values and via entries that the state reports print. A
 * finding's line is a sentence template chosen by its kind and filled from its fields. For whole
 * reports, result_texts words each value code and via entry once, and callers then look the texts
 * up by code or entry index while they walk the patterns.
 */
#include "emit/state_report/state_texts.h"

#include <array>

#include <fmt/args.h>
#include <fmt/format.h>

#include "support/check.h"

namespace trovlet {

namespace {

// The sentence of each finding kind, in kind order; the severity marker is
// put in front from the kind's severity.
constexpr std::array<std::string_view, 16> kFindingSentences = {
    "column '{}': variant '{}' is unreachable",
    "usecase '{}': conflicting effects on column '{}' (last-wins)",
    "column '{}': driven by both transitions and sets (transitions takes precedence)",
    "no creates(...) found; seeded from column defaults",
    "pattern cap reached: {} patterns generated, theoretical bound is {}",
    "forbidden state reached: ({}) in pattern ({})",
    "invariant violated: when ({}) holds, ({}) must also hold \u2014 but found pattern ({})",
    "required state missing: ({}) is not satisfied in pattern ({})",
    "exclusive state conditions co-occur: ({}) in pattern ({})",
    "multi-entity forbidden state reached across [{}]: ({}) in patterns ({})",
    "multi-entity invariant violated across [{}]: when ({}) holds, ({}) must also hold \u2014 but found patterns ({})",
    "multi-entity constraint not evaluated across [{}]: {} ({})",
    "temporal assertion violated after '{}': expected ({}) but {}",
    "temporal assertion after '{}' not evaluated: ({}) ({})",
    "to-many quantifier constraint not evaluated from '{}' to '{}': {} ({})",
    "comparison proposition '{}' used in {} is not driven by sets(..., <comparison>, true/false): {}",
};

// The kind's number is the index into kFindingSentences, so a new kind needs its sentence at the
// same position. The check stops a number past the end of the table, but it cannot notice two
// sentences in swapped places.
std::string_view finding_sentence(StateFindingKind kind) {
  const auto index = static_cast<size_t>(kind);
  TROVLET_CHECK(index < kFindingSentences.size(), "state finding kind out of range");
  return kFindingSentences[index];
}

}  // namespace

std::string state_finding_text(const StateFinding& finding) {
  fmt::dynamic_format_arg_store<fmt::format_context> args;
  // This kind carries two numbers, cap and bound, where the others carry texts. The arguments must
  // be pushed in the order of the placeholders, and fmt throws when there are fewer arguments than
  // placeholders.
  if (finding.kind == StateFindingKind::PatternCapReached) {
    args.push_back(finding.cap);
    args.push_back(finding.bound);
  } else {
    // The views point into finding, which outlives args.
    for (const std::string& text : finding.texts) args.push_back(std::string_view(text));
  }
  std::string out(severity_marker(state_finding_severity(finding.kind)));
  out += ' ';
  out += fmt::vformat(finding_sentence(finding.kind), args);
  // The hint is appended after formatting, so braces in it are printed as they are: a hint "{x}"
  // stays "{x}". A hint on a kind that carries none is dropped.
  if (finding.hint && state_finding_has_hint(finding.kind)) {
    out += "; hint: ";
    out += *finding.hint;
  }
  return out;
}

bool has_error_finding(const std::vector<StatePatternResult>& results) {
  for (const StatePatternResult& result : results)
    for (const StateFinding& finding : result.diagnostics)
      if (state_finding_severity(finding.kind) == FindingSeverity::Error) return true;
  return false;
}

std::string state_axis_label(const StateAxis& axis) {
  switch (axis.domain.kind) {
    case AxisDomainKind::Enum: return fmt::format("{}[{}]", axis.column, fmt::join(axis.domain.variants, "|"));
    case AxisDomainKind::Bool: return axis.column + "[false|true]";
    case AxisDomainKind::Nullable:
      if (axis.domain.type_text) return fmt::format("{}[null|present:{}]", axis.column, *axis.domain.type_text);
      return axis.column + "[null|present]";
    case AxisDomainKind::Comparison: return axis.domain.proposition + "[false|true]";
  }
  // Reached only by a kind value outside the cases above.
  return axis.column;
}

// The column of a comparison axis can read like "__cmp:amount>100", so the proposition is shown
// instead. The view points into axis and must not outlive it.
std::string_view axis_display_name(const StateAxis& axis) {
  return axis.domain.kind == AxisDomainKind::Comparison ? std::string_view(axis.domain.proposition)
                                                        : std::string_view(axis.column);
}

namespace {

// A typed nullable axis names its type in its present value.
const std::optional<std::string>& value_type_text(const StateAxis& axis) {
  // Static, because the function returns a reference that has to stay valid after the call.
  static const std::optional<std::string> kNoType;
  return axis.domain.kind == AxisDomainKind::Nullable ? axis.domain.type_text : kNoType;
}

}  // namespace

std::string cell_value_text(const StatePatternResult& result, size_t pattern, size_t axis) {
  return abstract_value_text(pattern_value(result, pattern, axis), value_type_text(result.axes[axis]));
}

std::vector<std::string> axis_value_texts(const StatePatternResult& result, size_t axis) {
  TROVLET_CHECK(axis < result.axes.size() && axis < result.store.codes.size(), "axis out of range");
  std::vector<std::string> texts;
  // The values are walked in code order, so the position of a text in the list is its value code.
  for (const AbstractValue& value : result.store.codes[axis].values)
    texts.push_back(abstract_value_text(value, value_type_text(result.axes[axis])));
  return texts;
}

std::string via_entry_text(const ViaEntry& entry) {
  if (entry.buc) return fmt::format("{}/{}", *entry.buc, entry.usecase);
  return entry.usecase;
}

std::vector<std::string> via_entry_texts(const StatePatternResult& result, size_t pattern) {
  std::vector<std::string> texts;
  for (const ViaEntry* entry : pattern_via(result, pattern)) texts.push_back(via_entry_text(*entry));
  return texts;
}

// Both lists keep the order of the store, so a value code or a via entry index taken from the
// store can be used here unchanged.
ResultTexts result_texts(const StatePatternResult& result) {
  ResultTexts texts;
  texts.values.reserve(result.axes.size());
  for (size_t axis = 0; axis < result.axes.size(); ++axis) texts.values.push_back(axis_value_texts(result, axis));
  texts.via_entries.reserve(result.store.via_entries.size());
  for (const ViaEntry& entry : result.store.via_entries) texts.via_entries.push_back(via_entry_text(entry));
  return texts;
}

void append_via_text(std::string& out, const StatePatternResult& result, const ResultTexts& texts, size_t pattern) {
  TROVLET_CHECK(pattern < result.patterns.size(), "pattern out of range");
  // A flag rather than a test for an empty out, since out may already hold the caller's text,
  // which must not bring a leading ", " with it.
  bool none = true;
  for_each_via_entry(result, pattern, [&](size_t entry) {
    if (!none) out += ", ";
    none = false;
    out += texts.via_entries[entry];
  });
  if (none) out += '-';
}

std::string via_text(const StatePatternResult& result, size_t pattern) {
  std::string out;
  // This words the whole result for a single pattern. A loop over patterns should call
  // result_texts once and then append_via_text for each pattern.
  append_via_text(out, result, result_texts(result), pattern);
  return out;
}

std::vector<std::string> state_scope_buc_ids(const EmitOptions& options) {
  if (options.scope.kind == EmitScopeKind::Bucs) return options.scope.ids;
  return {};
}

}  // namespace trovlet
