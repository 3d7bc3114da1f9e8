/*
 * Turns the tokens of module and import headers into ModuleDecl and ImportDecl values. Both rules
 * share one ParseContext cursor and read a dotted path first; an import then tries for a target,
 * whose brace list is built from single entries. Optional parts run inside ctx.attempt or
 * ctx.repeat, so a failure there ends that part and leaves the enclosing rule alive.
 */
#include "syntax/grammar/module_grammar.h"

#include "syntax/grammar/terminals.h"

namespace trovlet {

std::optional<std::vector<std::string>> parse_dotted_path(ParseContext& ctx) {
  std::optional<std::string_view> first = name_or_keyword(ctx);
  if (!first) return std::nullopt;
  std::vector<std::string> segments{std::string(*first)};
  ctx.repeat([&] {
    if (!ctx.match(TokenKind::Dot)) return false;
    std::optional<std::string_view> segment = name_or_keyword(ctx);
    // A "." with no name after it is given back. That leaves the ".{" of `a.{x}` whole for
    // parse_import_target.
    if (!segment) return false;
    segments.push_back(std::string(*segment));
    return true;
  });
  return segments;
}

std::optional<ModuleDecl> parse_module_decl(ParseContext& ctx) {
  size_t start = ctx.pos();
  if (!ctx.match(TokenKind::Module)) return std::nullopt;
  std::optional<std::vector<std::string>> path = parse_dotted_path(ctx);
  if (!path) return std::nullopt;
  return ModuleDecl{std::move(*path), ctx.span_from(start)};
}

std::optional<ImportName> parse_import_name(ParseContext& ctx) {
  const size_t start = ctx.pos();
  std::optional<std::string_view> name = select_ident(ctx);
  if (!name) return std::nullopt;
  // In `x as 5` the attempt gives the "as" back, so the entry is a plain `x`.
  std::optional<std::string_view> alias =
      ctx.attempt([&] { return parse_keyword_ident(ctx, ExpectedToken::of(TokenKind::As)); });
  return ImportName{std::string(*name), owned_text(alias), ctx.span_from(start)};
}

namespace {

// Entries separated by ",", one trailing "," after at least one entry.
std::vector<ImportName> parse_import_names(ParseContext& ctx) {
  std::vector<ImportName> names;
  std::optional<ImportName> first = ctx.attempt([&] { return parse_import_name(ctx); });
  // No first name is still a valid result, which makes `{}` legal. For `{,}` the comma stays
  // unread and the caller's match of "}" fails.
  if (!first) return names;
  names.push_back(std::move(*first));
  ctx.repeat([&] {
    if (!ctx.match(TokenKind::Comma)) return false;
    std::optional<ImportName> name = parse_import_name(ctx);
    if (name) names.push_back(std::move(*name));
    return name.has_value();
  });
  // In `{x,}` the last round of the loop took the comma, found no name and gave it back, so it is
  // taken here. A second comma would remain and fail the closing brace.
  ctx.attempt([&] { return ctx.match(TokenKind::Comma); });
  return names;
}

std::optional<ImportTarget> parse_import_target(ParseContext& ctx) {
  using Result = std::optional<ImportTarget>;
  return ctx.first_of(
      [&]() -> Result {
        if (!ctx.match(TokenKind::Dot) || !ctx.match(TokenKind::LBrace)) return std::nullopt;
        std::vector<ImportName> names = parse_import_names(ctx);
        if (!ctx.match(TokenKind::RBrace)) return std::nullopt;
        return ImportTarget{ImportTarget::Names{std::move(names)}};
      },
      [&]() -> Result {
        std::optional<std::string_view> alias = parse_keyword_ident(ctx, ExpectedToken::of(TokenKind::As));
        if (!alias) return std::nullopt;
        return ImportTarget{ImportTarget::Alias{std::string(*alias)}};
      });
}

}  // namespace

std::optional<ImportDecl> parse_import_decl(ParseContext& ctx) {
  const size_t start = ctx.pos();
  if (!ctx.match(TokenKind::Import)) return std::nullopt;
  std::optional<std::vector<std::string>> path = parse_dotted_path(ctx);
  if (!path) return std::nullopt;
  std::optional<ImportTarget> target = ctx.attempt([&] { return parse_import_target(ctx); });
  // Neither form matched and the cursor is back after the path, so the import names the whole
  // module.
  if (!target) target = ImportTarget{ImportTarget::Whole{}};
  return ImportDecl{std::move(*path), std::move(*target), ctx.span_from(start)};
}

}  // namespace trovlet
