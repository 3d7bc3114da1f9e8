#pragma once
// The column block of an element declaration: `{ id: Int @pk status: Enum(open, done) }`.

#include <optional>
#include <vector>

#include "syntax/ast/element.h"
#include "syntax/grammar/context.h"

namespace trovlet {

// `Enum(a, b)` or one of the type names Int .. Decimal. An empty `Enum()`
// fails with a message of its own, ranked at the token after its `)`.
std::optional<ColumnType> parse_column_type(ParseContext& ctx);

// The type-name token of a column type kind (Enum: `Enum`).
TokenKind column_type_token(ColumnTypeKind kind);

// `name: Type` and any number of annotations.
std::optional<ColumnDecl> parse_column_line(ParseContext& ctx);

// `{`, column lines, `}`: all or nothing. Fails, with the cursor to be
// rewound by the caller, when there is no `{` or the lines do not end at `}`.
std::optional<std::vector<ColumnDecl>> parse_column_block(ParseContext& ctx);

}  // namespace trovlet
