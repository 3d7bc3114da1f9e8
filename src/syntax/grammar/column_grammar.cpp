/*
 * Parses the braced column block of an element, from the block down through its lines to each
 * column's type and annotations. Lines and annotations are read as runs that end at the first item
 * that does not parse; the rule around the run then checks what comes next. A broken line
 * therefore shows up as a missing `}`, while the context still holds the failure that lies
 * furthest on.
 */
#include "syntax/grammar/column_grammar.h"

#include "syntax/grammar/annotation_grammar.h"
#include "syntax/grammar/list_builder.h"
#include "syntax/grammar/terminals.h"

namespace trovlet {

namespace {

std::optional<ColumnType> parse_enum_type(ParseContext& ctx) {
  const size_t start = ctx.pos();
  if (!ctx.match(TokenKind::TEnum) || !ctx.match(TokenKind::LParen)) return std::nullopt;
  std::vector<std::string_view> variants = parse_ident_list(ctx);
  if (!ctx.match(TokenKind::RParen)) return std::nullopt;
  // Tested only after the `)` has matched, so `Enum(,)` fails at its comma instead. The error
  // covers `Enum()` but ranks at the following token, which puts it ahead of failures recorded
  // inside the parentheses.
  if (variants.empty()) {
    ctx.fail_custom(ctx.span_from(start), ctx.pos(), "Enum() requires at least one variant");
    return std::nullopt;
  }
  return ColumnType{ColumnTypeKind::Enum, std::vector<std::string>(variants.begin(), variants.end())};
}

}  // namespace

std::optional<ColumnType> parse_column_type(ParseContext& ctx) {
  return ctx.first_of([&] { return parse_enum_type(ctx); }, [&] { return select_column_type(ctx); });
}

// The type names follow ColumnTypeKind in the token table.
static_assert(static_cast<size_t>(TokenKind::TEnum) - static_cast<size_t>(TokenKind::TInt) ==
              static_cast<size_t>(ColumnTypeKind::Enum));

TokenKind column_type_token(ColumnTypeKind kind) {
  // Int is kind 0 and maps to TInt itself; the other kinds are offsets from it, which the
  // assertion above ties down at the Enum end.
  return static_cast<TokenKind>(token_kind_index(TokenKind::TInt) + static_cast<size_t>(kind));
}

std::optional<ColumnDecl> parse_column_line(ParseContext& ctx) {
  const size_t start = ctx.pos();
  std::optional<std::string_view> name = select_ident(ctx);
  if (!name || !ctx.match(TokenKind::Colon)) return std::nullopt;
  std::optional<ColumnType> type = parse_column_type(ctx);
  if (!type) return std::nullopt;
  ColumnDecl column{*name, std::move(*type), {}, {}};
  ListBuilder<Annotation, 4> annotations;
  ctx.repeat([&] {
    // An annotation that does not parse ends the run without failing the column, so the line
    // succeeds with the annotations read so far.
    std::optional<Annotation> annotation = parse_annotation(ctx);
    if (annotation) annotations.push(std::move(*annotation));
    return annotation.has_value();
  });
  column.annotations = annotations.take();
  // Taken after the annotations so that the span covers them.
  column.span = ctx.span_from(start);
  return column;
}

std::optional<std::vector<ColumnDecl>> parse_column_block(ParseContext& ctx) {
  if (!ctx.match(TokenKind::LBrace)) return std::nullopt;
  ListBuilder<ColumnDecl, 8> columns;
  ctx.repeat([&] {
    std::optional<ColumnDecl> line = parse_column_line(ctx);
    if (line) columns.push(std::move(*line));
    return line.has_value();
  });
  // Also reached when a line was malformed, since the repeat rewinds to that line's start and the
  // `}` is not found there.
  if (!ctx.match(TokenKind::RBrace)) return std::nullopt;
  return columns.take();
}

}  // namespace trovlet
