/*
 * Renders a rule as its source text followed by its place. Both public functions start from the
 * span the model recorded for the rule and return none without one; the text is cut from the
 * source file and folded, and the place comes from format_location.
 */
#include "core/query/written_rule.h"

#include <string_view>

#include <fmt/format.h>

#include "core/diagnostics/render.h"
#include "support/terminal_text.h"

namespace trovlet {

namespace {

// The source text of the span, its blanks folded; none where the span does
// not lie in its file.
std::optional<std::string> folded_text(const std::vector<SourceFile>& sources, SourceSpan span) {
  if (span.file >= sources.size()) return std::nullopt;
  const std::string_view source = sources[span.file].text();
  // Checked before the subtraction below, which would wrap around if start lay past end.
  if (span.start > span.end || span.end > source.size()) return std::nullopt;
  std::string text;
  for (char c : source.substr(span.start, span.end - span.start)) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    // Drops leading blanks and all but the first of a run, so "a \n  b" becomes "a b". Blanks
    // inside quoted text are folded too.
    if (blank && (text.empty() || text.back() == ' ')) continue;
    text += blank ? ' ' : c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::optional<std::string> written_rule_text(const Model& model, const std::vector<SourceFile>& sources, RuleRef rule) {
  const std::optional<SourceSpan> span = model.rule_spans.find(rule);
  if (!span) return std::nullopt;
  const std::optional<std::string> text = folded_text(sources, *span);
  if (!text) return std::nullopt;
  // A missing place does not discard the text; the rule is then quoted without it.
  return terminal_text(*text) + written_rule_place(model, sources, rule).value_or("");
}

std::optional<std::string> written_rule_place(const Model& model, const std::vector<SourceFile>& sources,
                                              RuleRef rule) {
  const std::optional<SourceSpan> span = model.rule_spans.find(rule);
  if (!span) return std::nullopt;
  const std::optional<std::string> place = format_location(sources, *span);
  if (!place) return std::nullopt;
  return fmt::format(" ({})", terminal_text(*place));
}

}  // namespace trovlet
