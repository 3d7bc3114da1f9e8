#include "syntax/grammar/element_grammar.h"

#include "syntax/grammar/clause_grammar.h"
#include "syntax/grammar/column_grammar.h"
#include "syntax/grammar/terminals.h"

namespace trovlet {

// The head (element keyword, name, label) is the only part that can fail;
// everything after it is optional, and what does not parse ends the
// declaration there, its failure left pending for the file rule.
std::optional<Box<ElementDecl>> parse_element_decl(ParseContext& ctx) {
  const size_t start = ctx.pos();
  std::optional<NodeKind> kind = select_element_kind(ctx);
  if (!kind) return std::nullopt;
  std::optional<std::string_view> name = select_ident(ctx);
  if (!name) return std::nullopt;
  std::optional<std::string_view> label = select_string(ctx);
  if (!label) return std::nullopt;
  // Built in place: the record is large.
  Box<ElementDecl> decl(ElementDecl{});
  decl->kind = *kind;
  decl->name = *name;
  decl->label = *label;
  parse_clause_sections(ctx, *decl);
  if (auto columns = ctx.attempt([&] { return parse_column_block(ctx); })) decl->columns = std::move(*columns);
  decl->span = ctx.span_from(start);
  return decl;
}

}  // namespace trovlet
