#pragma once
// SpanTable: where each registered element was declared, under the key
// "{kind word}:{id}", such as "entity:Order".

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/diagnostics/diagnostic.h"
#include "syntax/node_kind.h"

namespace trovlet {

// Only looked up, never walked, so hash order shows nowhere.
struct SpanTable {
  std::unordered_map<std::string, SourceSpan> spans;
};

std::string span_key(std::string_view kind_word, std::string_view id);

// Records (or replaces) the span of an element.
void set_span(SpanTable& table, NodeKind kind, std::string_view id, SourceSpan span);

// The span recorded for the element; none when there is no such key.
std::optional<SourceSpan> span_of(const SpanTable& table, std::string_view kind_word, std::string_view id);

// Appends a diagnostic located at the element's recorded span, or without a
// location when the table has none.
void push_element_diagnostic(const SpanTable& table, Diagnostics& list, std::string_view kind_word,
                             std::string_view id, DiagnosticKind kind, Severity severity);

}  // namespace trovlet
