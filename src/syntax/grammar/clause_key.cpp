#include "syntax/grammar/clause_key.h"

#include <algorithm>

#include "support/check.h"

namespace trovlet {

namespace {

constexpr bool sections_in_order() {
  for (size_t i = 1; i < kClauseKeys.size(); ++i)
    if (kClauseKeys[i].section < kClauseKeys[i - 1].section) return false;
  return true;
}
static_assert(sections_in_order(), "clause_key.def lists each section's keys together, sections in order");

void store(OptText& slot, ClauseValue value) {
  TROVLET_CHECK(std::holds_alternative<std::string>(value), "a text clause with a boolean value");
  slot = std::get<std::string>(std::move(value));
}

void store(TextList& slot, ClauseValue value) {
  TROVLET_CHECK(std::holds_alternative<std::string>(value), "a text clause with a boolean value");
  slot.push_back(std::get<std::string>(std::move(value)));
}

void store(std::optional<bool>& slot, ClauseValue value) {
  TROVLET_CHECK(std::holds_alternative<bool>(value), "a boolean clause with a text value");
  slot = std::get<bool>(value);
}

}  // namespace

std::span<const ClauseKeyInfo> clause_keys_of(ClauseSection section) {
  auto in_section = [section](const ClauseKeyInfo& info) { return info.section == section; };
  auto first = std::find_if(kClauseKeys.begin(), kClauseKeys.end(), in_section);
  auto last = std::find_if_not(first, kClauseKeys.end(), in_section);
  return {first, last};
}

void store_clause(ElementDecl& decl, ClauseKey key, ClauseValue value) {
  switch (key) {
#define CLAUSE(key, section, keyword, form, member) \
  case ClauseKey::key: return store(decl.member, std::move(value));
#include "syntax/grammar/clause_key.def"
  }
}

}  // namespace trovlet
