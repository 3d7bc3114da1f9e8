#include "core/model/span_table.h"

#include <utility>

namespace trovlet {

std::string span_key(std::string_view kind_word, std::string_view id) {
  std::string key;
  key.reserve(kind_word.size() + 1 + id.size());
  key.append(kind_word).append(":").append(id);
  return key;
}

void set_span(SpanTable& table, NodeKind kind, std::string_view id, SourceSpan span) {
  table.spans[span_key(node_kind_word(kind), id)] = span;
}

std::optional<SourceSpan> span_of(const SpanTable& table, std::string_view kind_word, std::string_view id) {
  auto it = table.spans.find(span_key(kind_word, id));
  if (it == table.spans.end()) return std::nullopt;
  return it->second;
}

void push_element_diagnostic(const SpanTable& table, Diagnostics& list, std::string_view kind_word,
                             std::string_view id, DiagnosticKind kind, Severity severity) {
  list.push_back(Diagnostic{span_of(table, kind_word, id), std::move(kind), severity});
}

}  // namespace trovlet
