/*
 * Stores spans in one flat vector, chained by name id, with at most one entry per kind in a chain.
 * Setting a span walks the chain and overwrites the entry of that kind or appends a new one. The
 * free functions translate ids and kind words before they reach the table.
 */
#include "core/model/span_table.h"

#include <utility>

#include "support/check.h"

namespace trovlet {

SpanTable::SpanTable(SharedNames names) : names_(std::move(names)) {}

void SpanTable::set(NodeKind kind, uint32_t name, SourceSpan span) {
  // kNone marks the end of a chain, so neither a position nor a name id may equal it.
  TROVLET_CHECK(entries_.size() < kNone && name != kNone, "too many spans to index");
  // Checked before the casts below, which would otherwise cut a larger offset silently.
  TROVLET_CHECK(span.start <= UINT32_MAX && span.end <= UINT32_MAX, "a source offset beyond 32 bits");
  const auto start = static_cast<uint32_t>(span.start);
  const auto end = static_cast<uint32_t>(span.end);
  if (name >= first_.size()) first_.resize(name + 1, kNone);
  uint32_t* link = &first_[name];
  while (*link != kNone) {
    Entry& entry = entries_[*link];
    if (entry.kind == kind) {
      // The entry keeps its place and its next link, so replacing a span leaves the other kinds of
      // the id reachable.
      entry.start = start;
      entry.end = end;
      entry.file = span.file;
      return;
    }
    link = &entry.next;
  }
  *link = static_cast<uint32_t>(entries_.size());
  // The previous link already holds this position; it had to be written first, as the append may
  // move the entries.
  entries_.push_back(Entry{start, end, span.file, kNone, kind});
}

std::optional<SourceSpan> SpanTable::find(NodeKind kind, std::string_view id) const {
  const std::optional<uint32_t> name = names_->find(id);
  // An id can be in the shared name table without having a span, and its name id may then lie
  // beyond first_.
  if (!name || *name >= first_.size()) return std::nullopt;
  for (uint32_t at = first_[*name]; at != kNone; at = entries_[at].next) {
    const Entry& entry = entries_[at];
    if (entry.kind == kind) return SourceSpan{entry.start, entry.end, entry.file};
  }
  return std::nullopt;
}

void SpanTable::reserve(size_t elements, size_t names) {
  first_.reserve(names);
  entries_.reserve(elements);
}

void set_span(SpanTable& table, NodeKind kind, std::string_view id, SourceSpan span) {
  // Setting interns an unknown id, while find looks it up and leaves the names as they are.
  table.set(kind, table.names()->intern(id), span);
}

std::optional<SourceSpan> span_of(const SpanTable& table, std::string_view kind_word, std::string_view id) {
  const std::optional<NodeKind> kind = node_kind_from_word(kind_word);
  if (!kind) return std::nullopt;
  return table.find(*kind, id);
}

void push_element_diagnostic(const SpanTable& table, Diagnostics& list, std::string_view kind_word,
                             std::string_view id, DiagnosticKind kind, Severity severity) {
  // The span is looked up now and stored in the diagnostic, so a span replaced later does not move
  // it.
  list.push_back(Diagnostic{span_of(table, kind_word, id), std::move(kind), severity});
}

}  // namespace trovlet
