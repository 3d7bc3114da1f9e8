#pragma once
// Terminals: rules that read exactly one token of a class and turn it into a
// value; a text is a view of the source text, which tree nodes keep as it is
// (module and import paths excepted). On a token outside the class, or at the
// end of input, they fail there with an empty expected set, so they add
// nothing to expected lists. Also the small fixed-token rules the grammar
// shares.

#include <optional>
#include <string>
#include <string_view>

#include "syntax/ast/element.h"
#include "syntax/ast/expr.h"
#include "syntax/grammar/context.h"
#include "syntax/node_kind.h"

namespace trovlet {

// An identifier (keywords, element keywords included, are not identifiers).
std::optional<std::string_view> select_ident(ParseContext& ctx);
// A string literal's text, without quotes.
std::optional<std::string_view> select_string(ParseContext& ctx);
// An integer literal's digits as written.
std::optional<std::string_view> select_int_text(ParseContext& ctx);
// An integer literal as an operand.
std::optional<Operand> select_int_operand(ParseContext& ctx);
// One of the 31 element keywords, as its NodeKind.
std::optional<NodeKind> select_element_kind(ParseContext& ctx);
// An identifier, an element keyword or "property": its text (a keyword gives
// its canonical spelling, so value_object gives "valueobject").
std::optional<std::string_view> name_or_keyword(ParseContext& ctx);
// One of < > <= >= == !=.
std::optional<CmpOp> select_cmp_op(ParseContext& ctx);
// The integer "1" or the identifier "N" or "M".
std::optional<std::string_view> select_cardinality_side(ParseContext& ctx);
// One of the type names Int .. Decimal (not Enum).
std::optional<ColumnType> select_column_type(ParseContext& ctx);

// A copy of an optional text, for a tree node that owns its texts.
std::optional<std::string> owned_text(std::optional<std::string_view> text);

// An identifier followed by the fixed token `then`; yields the identifier.
std::optional<std::string_view> parse_ident_then_token(ParseContext& ctx, ExpectedToken then);
// The fixed token `first` followed by an identifier; yields the identifier.
std::optional<std::string_view> parse_keyword_ident(ParseContext& ctx, ExpectedToken first);
// Two fixed tokens in sequence.
bool parse_token_pair(ParseContext& ctx, ExpectedToken first, ExpectedToken second);

}  // namespace trovlet
