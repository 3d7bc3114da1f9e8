#include "syntax/grammar/file_grammar.h"

#include "syntax/grammar/element_grammar.h"
#include "syntax/grammar/module_grammar.h"
#include "syntax/grammar/property_grammar.h"
#include "syntax/grammar/statement_grammar.h"

namespace trovlet {

namespace {

template <class Payload>
std::optional<Declaration> as_declaration(std::optional<Payload> payload) {
  if (!payload) return std::nullopt;
  return Declaration{std::move(*payload)};
}

}  // namespace

std::optional<Declaration> parse_declaration(ParseContext& ctx) {
  return ctx.first_of([&] { return as_declaration(parse_module_decl(ctx)); },
                      [&] { return as_declaration(parse_import_decl(ctx)); },
                      [&] { return as_declaration(parse_temporal_property(ctx)); },
                      [&] { return as_declaration(parse_element_decl(ctx)); },
                      [&] { return as_declaration(parse_predicate_stmt(ctx)); });
}

// Recovery: the failure of the first attempt is set aside, the token where
// it started is skipped, and the declaration is retried at each following
// token until one parses (the set-aside failure is reported; the retries'
// failures are dropped) or the input ends (recovery fails with the set-aside
// failure). No token stops the skipping.
std::optional<Declaration> recover_declaration(ParseContext& ctx, std::vector<GrammarError>& reported) {
  const size_t start = ctx.pos();
  std::optional<Declaration> decl = parse_declaration(ctx);
  if (decl) return decl;
  std::optional<Failure> set_aside = ctx.take_furthest();
  for (size_t cursor = start + 1; cursor <= ctx.token_count(); ++cursor) {
    ctx.rewind(cursor);
    decl = parse_declaration(ctx);
    if (decl) {
      reported.push_back(ctx.to_grammar_error(*set_aside));
      return decl;
    }
    ctx.take_furthest();
  }
  ctx.rewind(start);
  ctx.merge(std::move(set_aside));
  return std::nullopt;
}

DeclarationsResult parse_declarations(ParseContext& ctx) {
  DeclarationsResult result;
  std::vector<Declaration> declarations;
  // Pending failures of the declarations parsed so far; they count only when
  // the file fails as a whole.
  std::optional<Failure> pending;
  while (!ctx.at_end()) {
    const size_t start = ctx.pos();
    ctx.take_furthest();
    std::optional<Declaration> decl = recover_declaration(ctx, result.errors);
    merge_failure(pending, ctx.take_furthest());
    if (decl) {
      declarations.push_back(std::move(*decl));
      continue;
    }
    // Recovery reached the end of input: the end check fails where the
    // broken declaration began, and the furthest failure of all is reported.
    ctx.rewind(start);
    ctx.match_end();
    merge_failure(pending, ctx.take_furthest());
    result.errors.push_back(ctx.to_grammar_error(*pending));
    return result;
  }
  // A file's declarations stay as long as its model is built: drop the
  // capacity that growing by doubling left over.
  declarations.shrink_to_fit();
  result.declarations = std::move(declarations);
  return result;
}

}  // namespace trovlet
