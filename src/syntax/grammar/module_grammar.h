#pragma once
// Module and import declarations, and the dotted paths both use.

#include <optional>
#include <string>
#include <vector>

#include "syntax/ast/module.h"
#include "syntax/grammar/context.h"

namespace trovlet {

// A name (name_or_keyword), then any number of "." and a name. A "." not
// followed by a name stays unconsumed; that failure stays pending.
std::optional<std::vector<std::string>> parse_dotted_path(ParseContext& ctx);

// "module" and a dotted path.
std::optional<ModuleDecl> parse_module_decl(ParseContext& ctx);

// "import", a dotted path, then optionally ".{names}" or "as alias". A
// malformed target never fails the import: it ends after its path as a whole
// import and the target's failure stays pending.
std::optional<ImportDecl> parse_import_decl(ParseContext& ctx);

// One brace-list entry: an identifier, optionally "as" and an identifier.
std::optional<ImportName> parse_import_name(ParseContext& ctx);

}  // namespace trovlet
