#pragma once
// Boolean expressions: comparisons combined with and, or, not (and their
// symbols /\, \/, ~) and parentheses. Binding, tightest first: comparison,
// not, and, or; and/or group from the left.

#include <optional>
#include <vector>

#include "syntax/ast/expr.h"
#include "syntax/grammar/context.h"

namespace trovlet {

// A whole expression. Parentheses may nest to any depth: the rule runs on
// an explicit stack, never on the thread's stack. On success the failures
// of the repetitions that ended it stay pending (usually at the token after
// it, expecting and, /\, or, \/).
std::optional<Expr> parse_expression(ParseContext& ctx);

// operand, operator, operand: a Compare.
std::optional<Compare> parse_comparison(ParseContext& ctx);

// now; an integer; identifier "." identifier; identifier.
std::optional<Operand> parse_operand(ParseContext& ctx);

// Left folds: ((first op r1) op r2) ...
Expr fold_or_expr(Expr first, std::vector<Expr> rest);
Expr fold_and_expr(Expr first, std::vector<Expr> rest);

}  // namespace trovlet
