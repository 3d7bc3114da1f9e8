#pragma once
// SpanTable: where each registered element was declared, by its kind and id.

#include <optional>
#include <string_view>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "support/name_table.h"
#include "syntax/node_kind.h"

namespace trovlet {

// Keyed by kind and interned id; the model's table shares the name index's
// names, so an id is stored once.
class SpanTable {
 public:
  SpanTable() : SpanTable(std::make_shared<NameTable>()) {}
  explicit SpanTable(SharedNames names);

  // Records (or replaces) the span of the element named `name`.
  void set(NodeKind kind, uint32_t name, SourceSpan span);
  std::optional<SourceSpan> find(NodeKind kind, std::string_view id) const;

  // Makes room for `elements` spans in all, under name ids below `names`.
  void reserve(size_t elements, size_t names);
  const SharedNames& names() const { return names_; }

 private:
  // Offsets in 32 bits, as the syntax tree keeps them: 20 bytes a span.
  struct Entry {
    uint32_t start;
    uint32_t end;
    uint32_t file;
    uint32_t next;  // the next entry of the same name id, kNone after the last
    NodeKind kind;
  };
  static constexpr uint32_t kNone = UINT32_MAX;

  SharedNames names_;
  // By name id: the first of its entries (mostly its only one). Ids are
  // handed out in order of first sight, so registration appends here rather
  // than probing a hash table.
  std::vector<uint32_t> first_;
  std::vector<Entry> entries_;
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
