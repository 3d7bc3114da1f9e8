#pragma once
// Column annotations (`@pk`, `@unique(a, b)`, `@default(open)`, ...) and the
// comma-separated identifier list they share with `Enum(...)`.

#include <optional>
#include <string>
#include <vector>

#include "syntax/ast/element.h"
#include "syntax/grammar/context.h"

namespace trovlet {

// Zero or more identifiers separated by `,`, with one trailing `,` allowed
// after at least one. Never fails; a missing `,` or identifier stays pending,
// so a rejected token after the list also expects `,`.
std::vector<std::string_view> parse_ident_list(ParseContext& ctx);

// One annotation. A malformed `(...)` after @pk, @unique or @index is left
// unread (the annotation is then the unit form) and its failure stays pending.
std::optional<Annotation> parse_annotation(ParseContext& ctx);

// The token an annotation of this kind is written with (PkColumns: @pk).
TokenKind annotation_token(AnnotationKind kind);

}  // namespace trovlet
