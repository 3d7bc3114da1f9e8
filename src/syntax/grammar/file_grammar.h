#pragma once
// The file rule: a source file as a sequence of declarations, with recovery
// after a declaration that does not parse.

#include <optional>
#include <vector>

#include "syntax/ast/declaration.h"
#include "syntax/grammar/context.h"
#include "syntax/parse_error.h"

namespace trovlet {

// One declaration: module, import, property, element or statement, tried in
// this order from the same position.
std::optional<Declaration> parse_declaration(ParseContext& ctx);

// One declaration with recovery; an error it recovered from goes to `reported`.
std::optional<Declaration> recover_declaration(ParseContext& ctx, std::vector<GrammarError>& reported);

struct DeclarationsResult {
  // None when the file fails as a whole (an unrecoverable last stretch).
  std::optional<std::vector<Declaration>> declarations;
  std::vector<GrammarError> errors;  // recoveries in source order, then the final error
};

// Declarations until the end of input.
DeclarationsResult parse_declarations(ParseContext& ctx);

}  // namespace trovlet
