#pragma once
// A one-line debug text of an element declaration and its parts, for tests
// and debugging: every clause field that is set, then the columns.
//   entity Order "Order" description="d" requirement.source=["a", "b"] { id: Int @pk; s: Enum(a, b) @default("a") }

#include <string>

#include "syntax/ast/element.h"

namespace trovlet {

std::string column_type_debug(const ColumnType& type);
std::string annotation_debug(const Annotation& annotation);
std::string column_debug(const ColumnDecl& column);
std::string element_debug(const ElementDecl& decl);

}  // namespace trovlet
