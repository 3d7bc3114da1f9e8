#pragma once
// The clauses between an element's label and its column block: the
// description clause, then the requirement, ADR, API, non-functional, field
// and use-case groups in that fixed order.

#include <optional>

#include "syntax/ast/element.h"
#include "syntax/grammar/clause_key.h"
#include "syntax/grammar/context.h"

namespace trovlet {

// One clause keyword and its value in the key's form.
std::optional<ClauseValue> parse_clause(ParseContext& ctx, const ClauseKeyInfo& key);

// One clause of `section`, its keys tried in table order; on success its
// value is stored into `decl`.
bool parse_section_clause(ParseContext& ctx, ClauseSection section, ElementDecl& decl);

// The description clause at most once, then each group as a run of its
// clauses. Never fails: a clause that does not parse ends its group and
// stays a pending failure, and a later group never gives way to an earlier.
void parse_clause_sections(ParseContext& ctx, ElementDecl& decl);

}  // namespace trovlet
