#include "syntax/grammar/element_grammar.h"

#include "syntax/grammar/terminals.h"

namespace trovlet {

// Only the head so far (element keyword, name, label); the clause groups and
// the column block are still to come.
std::optional<ElementDecl> parse_element_decl(ParseContext& ctx) {
  size_t start = ctx.pos();
  std::optional<NodeKind> kind = select_element_kind(ctx);
  if (!kind) return std::nullopt;
  std::optional<std::string> name = select_ident(ctx);
  if (!name) return std::nullopt;
  std::optional<std::string> label = select_string(ctx);
  if (!label) return std::nullopt;
  ElementDecl decl;
  decl.kind = *kind;
  decl.name = std::move(*name);
  decl.label = std::move(*label);
  decl.span = ctx.span_from(start);
  return decl;
}

}  // namespace trovlet
