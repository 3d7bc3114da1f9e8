#pragma once
// The clause keywords of element declarations (clause_key.def): the section
// each belongs to, the form of its value, and the ElementDecl member it fills.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "syntax/ast/element.h"
#include "syntax/grammar/soft_keyword.h"

namespace trovlet {

// The clause sections of an element declaration, in the order they must come.
enum class ClauseSection : uint8_t { Description, Requirement, Adr, Api, Nfr, Field, UseCase };
inline constexpr size_t kClauseSectionCount = static_cast<size_t>(ClauseSection::UseCase) + 1;

// How the value after a clause keyword is written.
enum class ClauseValueForm : uint8_t {
  Text,          // a string literal
  Word,          // an identifier, an element keyword, `property`, or a string literal
  CriteriaText,  // an optional `criteria`, then a string literal
  Bool,          // `true` or `false`
};

enum class ClauseKey : uint8_t {
#define CLAUSE(key, section, keyword, form, member) key,
#include "syntax/grammar/clause_key.def"
};

struct ClauseKeyInfo {
  ClauseKey key;
  ClauseSection section;
  SoftKeyword keyword;
  ClauseValueForm form;
};

inline constexpr std::array kClauseKeys = {
#define CLAUSE(key, section, keyword, form, member) \
  ClauseKeyInfo{ClauseKey::key, ClauseSection::section, SoftKeyword::keyword, ClauseValueForm::form},
#include "syntax/grammar/clause_key.def"
};

// The keys of one section in the order they are tried.
std::span<const ClauseKeyInfo> clause_keys_of(ClauseSection section);

// What holds the members of a section's clauses: the declaration itself for
// the description, its clause groups for the others. The tables name a
// clause's member relative to it.
template <ClauseSection S>
decltype(auto) clause_holder(const ElementDecl& decl) {
  if constexpr (S == ClauseSection::Description)
    return (decl);
  else
    return clauses_of(decl);
}

// For writing: the declaration for the description, else the section's one
// group, made on first need, under its member name.
template <ClauseSection S>
decltype(auto) clause_holder_to_fill(ElementDecl& decl) {
  using G = ElementClauseGroups;
  if constexpr (S == ClauseSection::Description) {
    return (decl);
  } else if constexpr (S == ClauseSection::Requirement) {
    struct Holder { RequirementClauses& requirement; };
    return Holder{clause_group_to_fill(decl, &G::requirement)};
  } else if constexpr (S == ClauseSection::Adr) {
    struct Holder { AdrClauses& adr; };
    return Holder{clause_group_to_fill(decl, &G::adr)};
  } else if constexpr (S == ClauseSection::Api) {
    struct Holder { ApiClauses& api; };
    return Holder{clause_group_to_fill(decl, &G::api)};
  } else if constexpr (S == ClauseSection::Nfr) {
    struct Holder { NfrClauses& nfr; };
    return Holder{clause_group_to_fill(decl, &G::nfr)};
  } else if constexpr (S == ClauseSection::Field) {
    struct Holder { FieldClauses& field; };
    return Holder{clause_group_to_fill(decl, &G::field)};
  } else {
    static_assert(S == ClauseSection::UseCase);
    struct Holder { UseCaseClauses& usecase; };
    return Holder{clause_group_to_fill(decl, &G::usecase)};
  }
}

// A clause's value: a text, or the boolean of `required`.
using ClauseValue = std::variant<std::string_view, bool>;

// Stores a value into the member its key fills: an optional member takes the
// value (the last clause wins), a list member appends it.
void store_clause(ElementDecl& decl, ClauseKey key, ClauseValue value);

}  // namespace trovlet
