#pragma once
// Element declarations: the fourth alternative of the declaration choice.

#include <optional>

#include "support/box.h"
#include "syntax/ast/element.h"
#include "syntax/grammar/context.h"

namespace trovlet {

std::optional<Box<ElementDecl>> parse_element_decl(ParseContext& ctx);

}  // namespace trovlet
