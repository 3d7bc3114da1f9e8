#include "syntax/parse.h"

#include <fmt/format.h>

#include "syntax/grammar/context.h"
#include "syntax/grammar/file_grammar.h"
#include "syntax/lexer.h"

namespace trovlet {

ParsedFile parse(std::string_view text) {
  ParsedFile file;
  file.source = std::string(text);
  if (text.size() > kMaxSourceSize) {
    ParseError error;
    error.reason = ParseErrorReason::Custom;
    error.message = "source text larger than 4 GiB";
    file.errors.push_back(std::move(error));
    return file;
  }
  LexOutput lexed = lex_source(text);
  file.comments = std::move(lexed.comments);

  ParseContext ctx(lexed.tokens, text);
  DeclarationsResult result = parse_declarations(ctx);
  if (result.declarations) file.declarations = std::move(*result.declarations);
  file.errors = std::move(result.errors);

  for (Span span : lexed.errors) {
    ParseError error;
    error.span = span;
    error.reason = ParseErrorReason::Custom;
    error.message = fmt::format("unexpected character(s) `{}`", text.substr(span.start, span.end - span.start));
    file.errors.push_back(std::move(error));
  }
  return file;
}

}  // namespace trovlet
