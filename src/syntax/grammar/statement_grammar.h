#pragma once
// Predicate statements: a name, a parenthesised argument list, then any
// number of chained calls `.name(args)`.

#include <optional>
#include <vector>

#include "syntax/ast/statement.h"
#include "syntax/grammar/context.h"

namespace trovlet {

std::optional<Statement> parse_predicate_stmt(ParseContext& ctx);

// The arguments between "(" and ")": none, or arguments separated by ",",
// with one trailing "," after at least one. Never fails; where no argument
// parses the list ends and that failure stays pending.
std::vector<Arg> parse_stmt_args(ParseContext& ctx);

// One argument; the first form that parses wins: a comparison, a transition
// `a -> b`, a cardinality `N:1`, a string, `kind::Name`, a dotted path.
std::optional<Arg> parse_stmt_arg(ParseContext& ctx);

}  // namespace trovlet
