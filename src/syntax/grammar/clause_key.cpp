/*
 * Maps clause keys to their sections and to the declaration members they fill, with both mappings
 * generated from one definition list. Because the list keeps each section's keys together, a
 * section's keys are a slice of the table whose bounds are computed at compile time. Storing goes
 * from the key to its member, and the member's type then picks the overload that replaces, appends
 * or sets a flag.
 */
#include "syntax/grammar/clause_key.h"

#include <array>

#include "support/check.h"

namespace trovlet {

namespace {

constexpr bool sections_in_order() {
  for (size_t i = 1; i < kClauseKeys.size(); ++i)
    if (kClauseKeys[i].section < kClauseKeys[i - 1].section) return false;
  return true;
}
static_assert(sections_in_order(), "clause_key.def lists each section's keys together, sections in order");

// Where each section's keys stand in kClauseKeys.
struct SectionRange {
  // A half-open range of indices; a section without keys stays at 0, 0 and yields an empty slice.
  size_t first = 0;
  size_t last = 0;
};

constexpr auto kSectionRanges = [] {
  std::array<SectionRange, kClauseSectionCount> ranges{};
  // Walking backwards makes the lowest index the last one written; the forward pass below does the
  // same for the highest, plus one. Keys at 2, 3 and 4 give first 2 and last 5.
  for (size_t i = kClauseKeys.size(); i-- > 0;) ranges[static_cast<size_t>(kClauseKeys[i].section)].first = i;
  for (size_t i = 0; i < kClauseKeys.size(); ++i) ranges[static_cast<size_t>(kClauseKeys[i].section)].last = i + 1;
  return ranges;
}();

void store(OptText& slot, ClauseValue value) {
  TROVLET_CHECK(std::holds_alternative<std::string_view>(value), "a text clause with a boolean value");
  slot = std::string(std::get<std::string_view>(value));
}

// Keeps a view, not a copy, so the text it points into must outlive the declaration.
void store(std::optional<std::string_view>& slot, ClauseValue value) {
  TROVLET_CHECK(std::holds_alternative<std::string_view>(value), "a text clause with a boolean value");
  slot = std::get<std::string_view>(value);
}

// Repeated clauses accumulate here in source order instead of replacing one another.
void store(TextList& slot, ClauseValue value) {
  TROVLET_CHECK(std::holds_alternative<std::string_view>(value), "a text clause with a boolean value");
  slot.emplace_back(std::get<std::string_view>(value));
}

void store(std::optional<bool>& slot, ClauseValue value) {
  TROVLET_CHECK(std::holds_alternative<bool>(value), "a boolean clause with a text value");
  slot = std::get<bool>(value);
}

}  // namespace

std::span<const ClauseKeyInfo> clause_keys_of(ClauseSection section) {
  const SectionRange range = kSectionRanges[static_cast<size_t>(section)];
  return std::span(kClauseKeys).subspan(range.first, range.last - range.first);
}

void store_clause(ElementDecl& decl, ClauseKey key, ClauseValue value) {
  switch (key) {
// Each line of the list becomes one case. The holder it asks for creates the clause group if
// needed, so a group comes into being only when a value is stored in it.
#define CLAUSE(key, section, keyword, form, member) \
  case ClauseKey::key: return store(clause_holder_to_fill<ClauseSection::section>(decl).member, std::move(value));
#include "syntax/grammar/clause_key.def"
  }
}

}  // namespace trovlet
