/*
 * Resolves a check to its rule's written text or source span, through the check's optional rule.
 */
#include "verify/report/rule_text.h"

#include "core/query/written_rule.h"

namespace trovlet {

std::string rule_text(const Model& model, const std::vector<SourceFile>& sources, const TlaCheckName& check) {
  // Must come first: the return below dereferences the rule.
  if (!check.rule) return check.name;
  return written_rule_text(model, sources, *check.rule).value_or(check.name);
}

std::optional<SourceSpan> rule_span(const Model& model, const TlaCheckName& check) {
  return check.rule ? model.rule_spans.find(*check.rule) : std::nullopt;
}

}  // namespace trovlet
