#include "core/model/span_table.h"

#include <utility>

#include "support/check.h"

namespace trovlet {

namespace {

uint64_t span_key(NodeKind kind, uint32_t name) { return (uint64_t{static_cast<uint32_t>(kind)} << 32) | name; }

}  // namespace

SpanTable::SpanTable(SharedNames names) : names_(std::move(names)) {}

void SpanTable::set(NodeKind kind, uint32_t name, SourceSpan span) {
  TROVLET_CHECK(spans_.size() < UINT32_MAX, "too many spans to index");
  auto [position, inserted] = positions_.insert(span_key(kind, name), static_cast<uint32_t>(spans_.size()));
  if (inserted)
    spans_.push_back(span);
  else
    spans_[*position] = span;
}

std::optional<SourceSpan> SpanTable::find(NodeKind kind, std::string_view id) const {
  const std::optional<uint32_t> name = names_->find(id);
  if (!name) return std::nullopt;
  const uint32_t* position = positions_.find(span_key(kind, *name));
  if (!position) return std::nullopt;
  return spans_[*position];
}

void SpanTable::reserve(size_t elements) {
  positions_.reserve(elements);
  spans_.reserve(elements);
}

void set_span(SpanTable& table, NodeKind kind, std::string_view id, SourceSpan span) {
  table.set(kind, table.names()->intern(id), span);
}

std::optional<SourceSpan> span_of(const SpanTable& table, std::string_view kind_word, std::string_view id) {
  const std::optional<NodeKind> kind = node_kind_from_word(kind_word);
  if (!kind) return std::nullopt;
  return table.find(*kind, id);
}

void push_element_diagnostic(const SpanTable& table, Diagnostics& list, std::string_view kind_word,
                             std::string_view id, DiagnosticKind kind, Severity severity) {
  list.push_back(Diagnostic{span_of(table, kind_word, id), std::move(kind), severity});
}

}  // namespace trovlet
