#pragma once
// Canonical text of references, comparison operands, boolean expressions and
// statement arguments.

#include <string>
#include <vector>

#include "syntax/ast/expr.h"
#include "syntax/ast/qref.h"
#include "syntax/ast/statement.h"

namespace trovlet {

// `a.b`, or `usecase::Foo` with a kind qualifier.
std::string format_qref(const QRef& ref);

// `status`, `Order.total`, `007` (digits as written), `now`.
std::string format_operand(const Operand& operand);

// Comparisons as `a == 1`; every operand of and, or and not in parentheses:
// `((x > 1) and (y > 2)) or (not (z == 3))`. Deep trees print without recursion.
std::string format_expr(const Expr& expr);

// `a.b`, `"text"`, `a == 1`, `open -> closed`, `1:N`.
std::string format_arg(const Arg& arg);
std::vector<std::string> format_args(const std::vector<Arg>& args);

}  // namespace trovlet
