#include "verify/report/rule_text.h"

#include <string_view>

#include <fmt/format.h>

#include "core/diagnostics/render.h"
#include "support/terminal_text.h"

namespace trovlet {

std::string rule_text(const Model& model, const std::vector<SourceFile>& sources, const TlaCheckName& check) {
  const std::optional<SourceSpan> span = rule_span(model, check);
  if (!span || span->file >= sources.size()) return check.name;
  const std::string_view source = sources[span->file].text();
  if (span->start > span->end || span->end > source.size()) return check.name;
  std::string text;
  for (char c : source.substr(span->start, span->end - span->start)) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (text.empty() || text.back() == ' ')) continue;
    text += blank ? ' ' : c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const std::optional<std::string> place = format_location(sources, *span);
  return place ? fmt::format("{} ({})", terminal_text(text), terminal_text(*place)) : terminal_text(text);
}

std::optional<SourceSpan> rule_span(const Model& model, const TlaCheckName& check) {
  return check.rule ? model.rule_spans.find(*check.rule) : std::nullopt;
}

}  // namespace trovlet
