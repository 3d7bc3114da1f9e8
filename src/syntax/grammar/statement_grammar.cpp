/*
 * Parses predicate statements: a name, its arguments, and a chain of `.name(args)` calls. An
 * argument is found by trying six forms in turn, each of which yields an Arg or an empty optional.
 * The argument list rule serves both the statement and its chained calls, and leaves the closing
 * parenthesis to them. Lists are gathered in a ListBuilder, then moved into vectors of exact size.
 */
#include "syntax/grammar/statement_grammar.h"

#include <array>
#include <span>
#include <vector>

#include "support/check.h"
#include "syntax/grammar/expr_grammar.h"
#include "syntax/grammar/list_builder.h"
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
  // Both sides are single identifiers. For `Order.status -> x` this form fails at the ".", and the
  // path form then takes `Order.status`.
  std::optional<std::string_view> from = parse_ident_then_token(ctx, ExpectedToken::of(TokenKind::Arrow));
  if (!from) return std::nullopt;
  std::optional<std::string_view> to = select_ident(ctx);
  if (!to) return std::nullopt;
  return Arg{Arg::Transition{*from, *to}};
}

// Each side is 1, N or M; the text may be written with spaces, so the tree
// keeps one of these instead of a view of the source.
constexpr std::string_view kCardinalityTexts[] = {"1:1", "1:N", "1:M", "N:1", "N:N", "N:M", "M:1", "M:N", "M:M"};

// Compares the first character and the text from index 2 on, skipping the colon. `N : M` thus
// gives the table's own "N:M", a view that stays valid apart from the source.
std::string_view cardinality_text(std::string_view left, std::string_view right) {
  for (std::string_view text : kCardinalityTexts)
    if (text.substr(0, 1) == left && text.substr(2) == right) return text;
  // Reached only if select_cardinality_side accepts a text the table lacks, so the two must change
  // together.
  TROVLET_CHECK(false, "a cardinality side other than 1, N or M");
  return {};
}

ArgResult cardinality_arg(ParseContext& ctx) {
  std::optional<std::string_view> left = select_cardinality_side(ctx);
  if (!left || !ctx.match(TokenKind::Colon)) return std::nullopt;
  std::optional<std::string_view> right = select_cardinality_side(ctx);
  if (!right) return std::nullopt;
  return Arg{Arg::Text{cardinality_text(*left, *right)}};
}

ArgResult string_arg(ParseContext& ctx) {
  std::optional<std::string_view> text = select_string(ctx);
  if (!text) return std::nullopt;
  return Arg{Arg::Str{*text}};
}

ArgResult qualified_reference_arg(ParseContext& ctx) {
  const size_t start = ctx.pos();
  std::optional<NodeKind> kind = select_element_kind(ctx);
  if (!kind || !ctx.match(TokenKind::ColonColon)) return std::nullopt;
  std::optional<std::string_view> name = select_ident(ctx);
  if (!name) return std::nullopt;
  return Arg{QRef{*kind, NameParts::of_source(std::span(&*name, 1)), ctx.span_from(start)}};
}

ArgResult path_reference_arg(ParseContext& ctx) {
  const size_t start = ctx.pos();
  std::optional<std::string_view> first = select_ident(ctx);
  if (!first) return std::nullopt;
  // A path has one or two parts nearly always: those need no allocation.
  std::array<std::string_view, 4> few{*first};
  std::vector<std::string_view> many;
  size_t count = 1;
  ctx.repeat([&] {
    // Later parts must be identifiers too, unlike in parse_dotted_path: `Order.entity` stops at
    // `entity`.
    std::optional<std::string_view> part = parse_keyword_ident(ctx, ExpectedToken::of(TokenKind::Dot));
    if (!part) return false;
    // Runs once, when a fifth part arrives. For `a.b.c.d.e` the count is 4 at `e`: the four stored
    // parts are copied to `many`, then `e` is appended, and from there on `many` holds the whole
    // path.
    if (count == few.size()) many.assign(few.begin(), few.end());
    if (count < few.size()) few[count] = *part;
    else many.push_back(*part);
    ++count;
    return true;
  });
  // Only the first `count` entries of `few` are filled, so the span must stop there.
  NameParts parts = count <= few.size() ? NameParts::of_source(std::span(few.data(), count)) : NameParts::of_source(many);
  return Arg{QRef{std::nullopt, std::move(parts), ctx.span_from(start)}};
}

}  // namespace

std::optional<Arg> parse_stmt_arg(ParseContext& ctx) {
  // The order matters because the first success wins, not the longest. A path would accept the
  // `stock` of `stock < selling`, the `a` of `a -> b` or the `N` of `N:1` and leave the rest
  // unread, so it comes last.
  return ctx.first_of([&] { return comparison_arg(ctx); }, [&] { return transition_arg(ctx); },
                      [&] { return cardinality_arg(ctx); }, [&] { return string_arg(ctx); },
                      [&] { return qualified_reference_arg(ctx); }, [&] { return path_reference_arg(ctx); });
}

std::vector<Arg> parse_stmt_args(ParseContext& ctx) {
  ListBuilder<Arg, 4> args;
  std::optional<Arg> first = ctx.attempt([&] { return parse_stmt_arg(ctx); });
  if (!first) return {};
  args.push(std::move(*first));
  ctx.repeat([&] {
    if (!ctx.match(TokenKind::Comma)) return false;
    std::optional<Arg> arg = parse_stmt_arg(ctx);
    // A comma with no argument after it ends the loop and is given back, for the trailing-comma
    // step below to take.
    if (arg) args.push(std::move(*arg));
    return arg.has_value();
  });
  ctx.attempt([&] { return ctx.match(TokenKind::Comma); });  // one trailing comma
  return args.take();
}

std::optional<Statement> parse_predicate_stmt(ParseContext& ctx) {
  const size_t start = ctx.pos();
  std::optional<std::string_view> name = parse_ident_then_token(ctx, ExpectedToken::of(TokenKind::LParen));
  if (!name) return std::nullopt;
  std::vector<Arg> args = parse_stmt_args(ctx);
  if (!ctx.match(TokenKind::RParen)) return std::nullopt;
  ListBuilder<ChainedCall, 2> calls;
  ctx.repeat([&] {
    // Taken before the ".", so the span of a chained call includes its dot.
    const size_t call_start = ctx.pos();
    std::optional<std::string_view> call_name = parse_keyword_ident(ctx, ExpectedToken::of(TokenKind::Dot));
    // A call that breaks off here or at its ")" is given back whole, and the statement ends after
    // the last complete call.
    if (!call_name || !ctx.match(TokenKind::LParen)) return false;
    std::vector<Arg> call_args = parse_stmt_args(ctx);
    if (!ctx.match(TokenKind::RParen)) return false;
    calls.push({*call_name, std::move(call_args), ctx.span_from(call_start)});
    return true;
  });
  return Statement{*name, std::move(args), calls.take(), ctx.span_from(start)};
}

}  // namespace trovlet
