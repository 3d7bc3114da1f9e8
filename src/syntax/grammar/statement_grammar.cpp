#include "syntax/grammar/statement_grammar.h"

#include <fmt/format.h>

#include "syntax/grammar/expr_grammar.h"
#include "syntax/grammar/terminals.h"

namespace trovlet {

namespace {

using ArgResult = std::optional<Arg>;

ArgResult comparison_arg(ParseContext& ctx) {
  std::optional<Compare> compare = parse_comparison(ctx);
  if (!compare) return std::nullopt;
  return Arg{Expr::make_compare(std::move(*compare))};
}

ArgResult transition_arg(ParseContext& ctx) {
  std::optional<std::string_view> from = parse_ident_then_token(ctx, ExpectedToken::of(TokenKind::Arrow));
  if (!from) return std::nullopt;
  std::optional<std::string_view> to = select_ident(ctx);
  if (!to) return std::nullopt;
  return Arg{Arg::Transition{std::string(*from), std::string(*to)}};
}

ArgResult cardinality_arg(ParseContext& ctx) {
  std::optional<std::string_view> left = select_cardinality_side(ctx);
  if (!left || !ctx.match(TokenKind::Colon)) return std::nullopt;
  std::optional<std::string_view> right = select_cardinality_side(ctx);
  if (!right) return std::nullopt;
  return Arg{Arg::Text{fmt::format("{}:{}", *left, *right)}};
}

ArgResult string_arg(ParseContext& ctx) {
  std::optional<std::string_view> text = select_string(ctx);
  if (!text) return std::nullopt;
  return Arg{Arg::Str{std::string(*text)}};
}

ArgResult qualified_reference_arg(ParseContext& ctx) {
  const size_t start = ctx.pos();
  std::optional<NodeKind> kind = select_element_kind(ctx);
  if (!kind || !ctx.match(TokenKind::ColonColon)) return std::nullopt;
  std::optional<std::string_view> name = select_ident(ctx);
  if (!name) return std::nullopt;
  return Arg{QRef{*kind, {std::string(*name)}, ctx.span_from(start)}};
}

ArgResult path_reference_arg(ParseContext& ctx) {
  const size_t start = ctx.pos();
  std::optional<std::string_view> first = select_ident(ctx);
  if (!first) return std::nullopt;
  std::vector<std::string> parts{std::string(*first)};
  ctx.repeat([&] {
    std::optional<std::string_view> part = parse_keyword_ident(ctx, ExpectedToken::of(TokenKind::Dot));
    if (part) parts.push_back(std::string(*part));
    return part.has_value();
  });
  return Arg{QRef{std::nullopt, std::move(parts), ctx.span_from(start)}};
}

}  // namespace

std::optional<Arg> parse_stmt_arg(ParseContext& ctx) {
  return ctx.first_of([&] { return comparison_arg(ctx); }, [&] { return transition_arg(ctx); },
                      [&] { return cardinality_arg(ctx); }, [&] { return string_arg(ctx); },
                      [&] { return qualified_reference_arg(ctx); }, [&] { return path_reference_arg(ctx); });
}

std::vector<Arg> parse_stmt_args(ParseContext& ctx) {
  std::vector<Arg> args;
  std::optional<Arg> first = ctx.attempt([&] { return parse_stmt_arg(ctx); });
  if (!first) return args;
  args.push_back(std::move(*first));
  ctx.repeat([&] {
    if (!ctx.match(TokenKind::Comma)) return false;
    std::optional<Arg> arg = parse_stmt_arg(ctx);
    if (arg) args.push_back(std::move(*arg));
    return arg.has_value();
  });
  ctx.attempt([&] { return ctx.match(TokenKind::Comma); });  // one trailing comma
  return args;
}

std::optional<Statement> parse_predicate_stmt(ParseContext& ctx) {
  const size_t start = ctx.pos();
  std::optional<std::string_view> name = parse_ident_then_token(ctx, ExpectedToken::of(TokenKind::LParen));
  if (!name) return std::nullopt;
  std::vector<Arg> args = parse_stmt_args(ctx);
  if (!ctx.match(TokenKind::RParen)) return std::nullopt;
  std::vector<ChainedCall> calls;
  ctx.repeat([&] {
    const size_t call_start = ctx.pos();
    std::optional<std::string_view> call_name = parse_keyword_ident(ctx, ExpectedToken::of(TokenKind::Dot));
    if (!call_name || !ctx.match(TokenKind::LParen)) return false;
    std::vector<Arg> call_args = parse_stmt_args(ctx);
    if (!ctx.match(TokenKind::RParen)) return false;
    calls.push_back({std::string(*call_name), std::move(call_args), ctx.span_from(call_start)});
    return true;
  });
  return Statement{std::string(*name), std::move(args), std::move(calls), ctx.span_from(start)};
}

}  // namespace trovlet
