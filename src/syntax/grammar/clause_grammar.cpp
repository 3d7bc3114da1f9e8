/*
 * Parses the keyword-led clauses of an element declaration and stores their values in it. The
 * section rule tries the keys of one section, the clause rule matches the keyword and reads a
 * value in the key's form, and the value is then stored under that key. The section driver calls
 * the section rule in a fixed order and never returns to a section it has left, so a clause out of
 * order stays unread for the caller.
 */
#include "syntax/grammar/clause_grammar.h"

#include <array>
#include <span>

#include "syntax/grammar/row_choice.h"
#include "syntax/grammar/terminals.h"

namespace trovlet {

namespace {

// The order here is the order the source must follow. Description is absent because it is taken at
// most once, not as a run.
constexpr ClauseSection kClauseGroups[] = {ClauseSection::Requirement, ClauseSection::Adr,   ClauseSection::Api,
                                           ClauseSection::Nfr,         ClauseSection::Field, ClauseSection::UseCase};

// An empty result means the word did not match; a parsed `false` is a present value holding false.
std::optional<bool> parse_soft_bool(ParseContext& ctx, SoftKeyword word, bool value) {
  if (!ctx.match_soft(word)) return std::nullopt;
  return value;
}

std::optional<ClauseValue> parse_clause_value(ParseContext& ctx, ClauseValueForm form) {
  std::optional<ClauseValue> value;
  switch (form) {
    case ClauseValueForm::Text:
      if (auto text = select_string(ctx)) value = *text;
      break;
    case ClauseValueForm::Word:
      if (auto text = ctx.first_of([&] { return name_or_keyword(ctx); }, [&] { return select_string(ctx); }))
        value = *text;
      break;
    case ClauseValueForm::CriteriaText:
      // The result is dropped on purpose: the string is required with or without the word before
      // it.
      ctx.attempt([&] { return ctx.match_soft(SoftKeyword::Criteria); });
      if (auto text = select_string(ctx)) value = *text;
      break;
    case ClauseValueForm::Bool:
      // The condition tests whether a flag was parsed, not its value, so `false` is stored too.
      if (auto flag = ctx.first_of([&] { return parse_soft_bool(ctx, SoftKeyword::True, true); },
                                   [&] { return parse_soft_bool(ctx, SoftKeyword::False, false); }))
        value = *flag;
      break;
  }
  return value;
}

ExpectedToken clause_keyword(const ClauseKeyInfo& key) { return ExpectedToken::soft(key.keyword); }

// The keywords of each section's keys.
const ExpectedSet& section_keywords(ClauseSection section) {
  // Indexed by the section's enum value and filled once, on first use.
  static const auto kKeywords = [] {
    std::array<ExpectedSet, kClauseSectionCount> sets;
    for (size_t i = 0; i < sets.size(); ++i)
      sets[i] = leads_of(clause_keys_of(static_cast<ClauseSection>(i)), clause_keyword);
    return sets;
  }();
  return kKeywords[static_cast<size_t>(section)];
}

}  // namespace

std::optional<ClauseValue> parse_clause(ParseContext& ctx, const ClauseKeyInfo& key) {
  if (!ctx.match_soft(key.keyword)) return std::nullopt;
  // If the value fails, the keyword has already been consumed; the enclosing attempt or repeat
  // puts the cursor back.
  return parse_clause_value(ctx, key.form);
}

bool parse_section_clause(ParseContext& ctx, ClauseSection section, ElementDecl& decl) {
  const std::span<const ClauseKeyInfo> keys = clause_keys_of(section);
  return first_of_rows_led_by(ctx, keys, section_keywords(section), clause_keyword, [&](const ClauseKeyInfo& key) {
    std::optional<ClauseValue> value = parse_clause(ctx, key);
    if (!value) return false;
    store_clause(decl, key.key, std::move(*value));
    return true;
  });
}

void parse_clause_sections(ParseContext& ctx, ElementDecl& decl) {
  ctx.attempt([&] { return parse_section_clause(ctx, ClauseSection::Description, decl); });
  for (ClauseSection group : kClauseGroups)
    ctx.repeat([&] { return parse_section_clause(ctx, group, decl); });
}

}  // namespace trovlet
