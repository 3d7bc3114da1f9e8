#pragma once
// Canonical text of one declaration, without its final line break.

#include <string>
#include <vector>

#include "syntax/ast/declaration.h"

namespace trovlet {

// `x` or `y as z` per entry of an import brace list.
std::vector<std::string> format_import_names(const std::vector<ImportName>& names);

// `module a.b`; `import a.b`, `import a.b as c`, `import a.b.{x, y as z}`;
// a statement on one line with its chained calls; a property on two lines,
// the formula indented by two spaces; an element as format_element_decl.
std::string format_declaration(const Declaration& decl);

}  // namespace trovlet
