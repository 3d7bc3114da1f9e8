/*
 * Parses a temporal property into a PropertyDecl: the keyword and id, an optional label, then one
 * of three formulas. The formula rules share a helper that reads a head word, "(" and one
 * expression, and differ in the token that must follow. A failure inside a formula fails the
 * property too, since only the label is optional.
 */
#include "syntax/grammar/property_grammar.h"

#include "syntax/grammar/expr_grammar.h"
#include "syntax/grammar/terminals.h"

namespace trovlet {

namespace {

using FormulaResult = std::optional<TemporalFormula>;

// The soft keyword `head`, "(", an expression, then `closing`.
std::optional<Expr> parse_keyword_paren_expr(ParseContext& ctx, SoftKeyword head, TokenKind closing) {
  // The head is compared by text, so `Always` does not match `always`.
  if (!ctx.match_soft(head) || !ctx.match(TokenKind::LParen)) return std::nullopt;
  std::optional<Expr> expr = parse_expression(ctx);
  if (!expr || !ctx.match(closing)) return std::nullopt;
  return expr;
}

FormulaResult parse_leads_to(ParseContext& ctx) {
  // The comma acts as the closing token here, because the helper stops after the premise. The
  // consequence and the ")" are then read by this rule, which therefore takes no trailing comma.
  std::optional<Expr> premise = parse_keyword_paren_expr(ctx, SoftKeyword::LeadsTo, TokenKind::Comma);
  if (!premise) return std::nullopt;
  std::optional<Expr> consequence = parse_expression(ctx);
  if (!consequence || !ctx.match(TokenKind::RParen)) return std::nullopt;
  return TemporalFormula{TemporalFormula::LeadsTo{std::move(*premise), std::move(*consequence)}};
}

FormulaResult parse_always(ParseContext& ctx) {
  std::optional<Expr> expr = parse_keyword_paren_expr(ctx, SoftKeyword::Always, TokenKind::RParen);
  if (!expr) return std::nullopt;
  return TemporalFormula{TemporalFormula::Always{std::move(*expr)}};
}

FormulaResult parse_eventually(ParseContext& ctx) {
  std::optional<Expr> expr = parse_keyword_paren_expr(ctx, SoftKeyword::Eventually, TokenKind::RParen);
  if (!expr) return std::nullopt;
  return TemporalFormula{TemporalFormula::Eventually{std::move(*expr)}};
}

}  // namespace

std::optional<TemporalFormula> parse_temporal_formula(ParseContext& ctx) {
  // Each alternative starts with a different word, so at most one gets past its head. If none
  // does, the three failures lie at the same token and the error lists all three words.
  return ctx.first_of([&] { return parse_leads_to(ctx); }, [&] { return parse_always(ctx); },
                      [&] { return parse_eventually(ctx); });
}

std::optional<PropertyDecl> parse_temporal_property(ParseContext& ctx) {
  const size_t start = ctx.pos();
  std::optional<std::string_view> id = parse_keyword_ident(ctx, ExpectedToken::of(TokenKind::Property));
  if (!id) return std::nullopt;
  // Without a string the cursor stays put for the formula. An empty string still counts as a
  // label, distinct from having none.
  std::optional<std::string_view> label = ctx.attempt([&] { return select_string(ctx); });
  std::optional<TemporalFormula> formula = parse_temporal_formula(ctx);
  if (!formula) return std::nullopt;
  return PropertyDecl{*id, label, std::move(*formula), ctx.span_from(start)};
}

}  // namespace trovlet
