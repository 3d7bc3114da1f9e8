#pragma once
// The text forms of references that messages quote.

#include <string>

#include "syntax/ast/expr.h"
#include "syntax/ast/qref.h"

namespace trovlet {

// The path parts joined with ".", after "{kind word}::" when qualified:
// "entity::billing.Invoice".
std::string qualified_name(const QRef& ref);

// "{entity}.{column}": "Order.status".
std::string qualified_column_name(const QualifiedColumnRef& ref);

}  // namespace trovlet
