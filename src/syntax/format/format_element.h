#pragma once
// Canonical text of an element declaration: the head line, one indented line
// per clause value in a fixed order, then the column lines inside braces.

#include <string>

#include "syntax/ast/element.h"

namespace trovlet {

// `Enum(a, b)` or the type name.
std::string format_column_type(const ColumnType& type);
// `@pk`, `@pk(a, b)`, `@check("x > 0")`, `@default(open)`, `@default("0")`, ...
std::string format_annotation(const Annotation& annotation);
// `id: Int @pk @unique`.
std::string format_column(const ColumnDecl& column);

// The lines joined by line breaks, without a final one.
std::string format_element_decl(const ElementDecl& decl);

}  // namespace trovlet
