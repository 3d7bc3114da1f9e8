/*
 * The smallest grammar rules, on which the larger ones are built. Most take one token if a
 * predicate accepts it and convert it to text, a node kind, an operator or a column type; a few
 * chain two tokens. They hold no state beyond the ParseContext cursor. As take_if receives a
 * predicate and no token to name, its failures read "expected something else" in the tests.
 */
#include "syntax/grammar/terminals.h"

namespace trovlet {

namespace {

bool is_kind(const TokenView& token, TokenKind kind) { return token.kind == kind; }

}  // namespace

std::optional<std::string_view> select_ident(ParseContext& ctx) {
  // Tests the kind alone, so soft keywords such as `always` pass as names while real keywords,
  // having kinds of their own, do not.
  std::optional<TokenView> token = ctx.take_if([](const TokenView& t) { return is_kind(t, TokenKind::Ident); });
  if (!token) return std::nullopt;
  return token->text;
}

std::optional<std::string_view> select_string(ParseContext& ctx) {
  std::optional<TokenView> token = ctx.take_if([](const TokenView& t) { return is_kind(t, TokenKind::StringLit); });
  if (!token) return std::nullopt;
  return token->text;
}

std::optional<std::string_view> select_int_text(ParseContext& ctx) {
  // The digits stay text and are not converted here, so a long literal cannot overflow and `01`
  // remains distinct from `1`.
  std::optional<TokenView> token = ctx.take_if([](const TokenView& t) { return is_kind(t, TokenKind::IntLit); });
  if (!token) return std::nullopt;
  return token->text;
}

std::optional<Operand> select_int_operand(ParseContext& ctx) {
  std::optional<std::string_view> digits = select_int_text(ctx);
  if (!digits) return std::nullopt;
  return Operand{Operand::IntLit{*digits}};
}

std::optional<NodeKind> select_element_kind(ParseContext& ctx) {
  std::optional<TokenView> token = ctx.take_if([](const TokenView& t) { return is_element_keyword(t.kind); });
  if (!token) return std::nullopt;
  return element_keyword_node_kind(token->kind);
}

std::optional<std::string_view> name_or_keyword(ParseContext& ctx) {
  std::optional<TokenView> token = ctx.take_if([](const TokenView& t) {
    // `module`, `import` and `as` are left out, so they cannot be path segments.
    return t.kind == TokenKind::Ident || t.kind == TokenKind::Property || is_element_keyword(t.kind);
  });
  if (!token) return std::nullopt;
  if (token->kind == TokenKind::Ident) return token->text;
  // Gives the fixed spelling of the keyword instead of the source text: `value_object` becomes
  // `valueobject`, and both spellings name the same path.
  return token_kind_text(token->kind);
}

std::optional<CmpOp> select_cmp_op(ParseContext& ctx) {
  // Serves as both the test and the conversion, so a new operator needs one new case and the two
  // cannot disagree.
  auto op_of = [](TokenKind kind) -> std::optional<CmpOp> {
    switch (kind) {
      case TokenKind::Lt: return CmpOp::Lt;
      case TokenKind::Gt: return CmpOp::Gt;
      case TokenKind::Le: return CmpOp::Le;
      case TokenKind::Ge: return CmpOp::Ge;
      case TokenKind::EqEq: return CmpOp::Eq;
      case TokenKind::Ne: return CmpOp::Ne;
      default: return std::nullopt;
    }
  };
  std::optional<TokenView> token = ctx.take_if([&](const TokenView& t) { return op_of(t.kind).has_value(); });
  if (!token) return std::nullopt;
  return op_of(token->kind);
}

std::optional<std::string_view> select_cardinality_side(ParseContext& ctx) {
  std::optional<TokenView> token = ctx.take_if([](const TokenView& t) {
    // The match is exact: `01`, `2` and `n` are refused. cardinality_text relies on getting no
    // other texts than these three.
    return (t.kind == TokenKind::IntLit && t.text == "1") ||
           (t.kind == TokenKind::Ident && (t.text == "N" || t.text == "M"));
  });
  if (!token) return std::nullopt;
  return token->text;
}

std::optional<ColumnType> select_column_type(ParseContext& ctx) {
  // A half-open range of token kinds: TInt is included, TEnum is not.
  std::optional<TokenView> token = ctx.take_if([](const TokenView& t) { return t.kind >= TokenKind::TInt && t.kind < TokenKind::TEnum; });
  if (!token) return std::nullopt;
  // The distance from TInt is the enum value, so TInt itself gives 0. ColumnTypeKind must list its
  // types in the same order as the tokens; reordering one list alone would silently change types.
  return ColumnType{static_cast<ColumnTypeKind>(token_kind_index(token->kind) - token_kind_index(TokenKind::TInt)), {}};
}

std::optional<std::string> owned_text(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

std::optional<std::string_view> parse_ident_then_token(ParseContext& ctx, ExpectedToken then) {
  std::optional<std::string_view> ident = select_ident(ctx);
  // If the second token is missing, the identifier has already been taken and nothing here moves
  // the cursor back. Callers that go on after a failure need to run this inside attempt, repeat or
  // first_of.
  if (!ident || !ctx.match(then)) return std::nullopt;
  return ident;
}

std::optional<std::string_view> parse_keyword_ident(ParseContext& ctx, ExpectedToken first) {
  if (!ctx.match(first)) return std::nullopt;
  return select_ident(ctx);
}

bool parse_token_pair(ParseContext& ctx, ExpectedToken first, ExpectedToken second) {
  // The second token is not tried when the first fails, so the failure then concerns the first
  // alone.
  return ctx.match(first) && ctx.match(second);
}

}  // namespace trovlet
