#pragma once
// The texts every state report shares: the one-line text of a finding, the
// label of an axis, the value text of a pattern cell and the via text of a
// pattern.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/state/state_result.h"
#include "emit/emit_options.h"

namespace trovlet {

// The severity marker, then the kind's sentence filled with its fields; a
// hint the kind carries follows as "; hint: {}". One line, no line feed.
std::string state_finding_text(const StateFinding& finding);

// True when a finding of error weight is among the results' findings: what
// makes `states` end with status 1, whatever the report's format shows.
bool has_error_finding(const std::vector<StatePatternResult>& results);

// status[open|paid], flag[false|true], paid_at[null|present], and for a
// comparison axis its comparison text: amount>100[false|true].
std::string state_axis_label(const StateAxis& axis);

// The comparison text for a comparison axis, the column for any other.
std::string_view axis_display_name(const StateAxis& axis);

// The value of axis `axis` in pattern `pattern`, a present value of a typed
// nullable axis as "present:{type}". The axes of a result have pairwise
// different columns, so the axis is the one its column names.
std::string cell_value_text(const StatePatternResult& result, size_t pattern, size_t axis);

// The texts of every value axis `axis` holds, by value code (PatternStore):
// what cell_value_text gives for a pattern holding that code.
std::vector<std::string> axis_value_texts(const StatePatternResult& result, size_t axis);

// "{buc}/{usecase}", or the use case alone when no BUC holds it.
std::string via_entry_text(const ViaEntry& entry);
// What the reports write pattern after pattern, worded once per result: the
// text of every value code of every axis and of every via entry.
struct ResultTexts {
  std::vector<std::vector<std::string>> values;  // [axis][code], as cell_value_text gives it
  std::vector<std::string> via_entries;          // via_entry_text of each store.via_entries
};
ResultTexts result_texts(const StatePatternResult& result);
// Appends the pattern's via text (below) from the worded entries.
void append_via_text(std::string& out, const StatePatternResult& result, const ResultTexts& texts, size_t pattern);
// The pattern's via entries in set order.
std::vector<std::string> via_entry_texts(const StatePatternResult& result, size_t pattern);
// The entries joined with ", ", or "-" when there is none.
std::string via_text(const StatePatternResult& result, size_t pattern);

// The BUC ids the analysis is scoped by: those of a BUC scope, none for any
// other scope (every use case counts).
std::vector<std::string> state_scope_buc_ids(const EmitOptions& options);

}  // namespace trovlet
