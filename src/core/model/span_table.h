#pragma once
// SpanTable: where each registered element was declared, by its kind and id.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/diagnostics/diagnostic.h"
#include "support/text_hash.h"
#include "syntax/node_kind.h"

namespace trovlet {

// One table per kind, by element id. Only looked up, never walked, so hash
// order shows nowhere.
struct SpanTable {
  std::array<std::unordered_map<std::string, SourceSpan, TextHash, std::equal_to<>>, kNodeKindCount> by_kind;
};

// Records (or replaces) the span of an element.
void set_span(SpanTable& table, NodeKind kind, std::string_view id, SourceSpan span);

// The span recorded for the element; none when there is none, or when
// `kind_word` is not a kind's word.
std::optional<SourceSpan> span_of(const SpanTable& table, std::string_view kind_word, std::string_view id);

// Appends a diagnostic located at the element's recorded span, or without a
// location when the table has none.
void push_element_diagnostic(const SpanTable& table, Diagnostics& list, std::string_view kind_word,
                             std::string_view id, DiagnosticKind kind, Severity severity);

}  // namespace trovlet
