#include "core/model/span_table.h"

#include <utility>

namespace trovlet {

void set_span(SpanTable& table, NodeKind kind, std::string_view id, SourceSpan span) {
  auto& spans = table.by_kind[static_cast<size_t>(kind)];
  auto it = spans.find(id);
  if (it == spans.end())
    spans.emplace(std::string(id), span);
  else
    it->second = span;
}

std::optional<SourceSpan> span_of(const SpanTable& table, std::string_view kind_word, std::string_view id) {
  const std::optional<NodeKind> kind = node_kind_from_word(kind_word);
  if (!kind) return std::nullopt;
  const auto& spans = table.by_kind[static_cast<size_t>(*kind)];
  auto it = spans.find(id);
  if (it == spans.end()) return std::nullopt;
  return it->second;
}

void push_element_diagnostic(const SpanTable& table, Diagnostics& list, std::string_view kind_word,
                             std::string_view id, DiagnosticKind kind, Severity severity) {
  list.push_back(Diagnostic{span_of(table, kind_word, id), std::move(kind), severity});
}

}  // namespace trovlet
