/*
 * Keeps one vector of optional spans per rule table, grown on demand when a span is set and read
 * with a bounds check.
 */
#include "core/model/rule_ref.h"

namespace trovlet {

void RuleSpans::set(RuleRef ref, SourceSpan span) {
  std::vector<std::optional<SourceSpan>>& table = by_table_[static_cast<size_t>(ref.table)];
  // Skipped places stay empty: setting index 2 first leaves 0 and 1 without a span.
  if (table.size() <= ref.index) table.resize(ref.index + 1);
  table[ref.index] = span;
}

std::optional<SourceSpan> RuleSpans::find(RuleRef ref) const {
  const std::vector<std::optional<SourceSpan>>& table = by_table_[static_cast<size_t>(ref.table)];
  return ref.index < table.size() ? table[ref.index] : std::nullopt;
}

}  // namespace trovlet
