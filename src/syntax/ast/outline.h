#pragma once
// A compact one-line outline of a declaration, for tests and debugging:
//   module a.b
//   import a.b.{x, y as z}
//   transitions(Order.status, Str("x"), Expr(a == 1), a -> b, Text(N:1)).when(x < 2)
//   property p "label" leads_to(a == 1, Or(b == 2, c == 3))
//   entity Order "Order"

#include <string>

#include "syntax/ast/declaration.h"

namespace trovlet {

std::string arg_outline(const Arg& arg);
std::string declaration_outline(const Declaration& decl);

}  // namespace trovlet
