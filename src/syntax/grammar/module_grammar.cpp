#include "syntax/grammar/module_grammar.h"

#include "syntax/grammar/terminals.h"

namespace trovlet {

std::optional<std::vector<std::string>> parse_dotted_path(ParseContext& ctx) {
  std::optional<std::string> first = name_or_keyword(ctx);
  if (!first) return std::nullopt;
  std::vector<std::string> segments{std::move(*first)};
  ctx.repeat([&] {
    if (!ctx.match(TokenKind::Dot)) return false;
    std::optional<std::string> segment = name_or_keyword(ctx);
    if (!segment) return false;
    segments.push_back(std::move(*segment));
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

}  // namespace trovlet
