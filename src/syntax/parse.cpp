/*
 * Takes a source text through the lexer and then the grammar, and gathers declarations, comments
 * and both sorts of error in one ParsedFile. The errors are worded only on request, by reading the
 * stored text at their spans.
 */
#include "syntax/parse.h"

#include <fmt/format.h>

#include "support/check.h"
#include "syntax/grammar/context.h"
#include "syntax/grammar/file_grammar.h"
#include "syntax/lexer.h"

namespace trovlet {

ParseError word_grammar_error(const GrammarError& compact, std::string_view source) {
  ParseError error;
  error.span = compact.span;
  error.expected = compact.expected.items();
  // A custom message wins over the found token; with neither, found stays empty, which stands for
  // the end of input.
  if (compact.message) {
    error.reason = ParseErrorReason::Custom;
    error.message = compact.message;
  } else if (compact.found) {
    error.found = SpannedToken{compact.found_kind, static_cast<uint32_t>(compact.span.start),
                               static_cast<uint32_t>(compact.span.end)}
                      .token(source);
  }
  return error;
}

ParseError ParsedFile::error(size_t index) const {
  TROVLET_CHECK(index < error_count(), "parse error index out of range");
  if (index < grammar_errors.size()) return word_grammar_error(grammar_errors[index], source);
  // Indexes past the grammar's errors continue into the lexer's: with two grammar errors, index 2
  // is lexer_errors[0].
  Span span = lexer_errors[index - grammar_errors.size()];
  ParseError error;
  error.span = span;
  error.reason = ParseErrorReason::Custom;
  error.message = fmt::format("unexpected character(s) `{}`", std::string_view(source).substr(span.start, span.end - span.start));
  return error;
}

std::vector<ParseError> ParsedFile::errors() const {
  std::vector<ParseError> all;
  all.reserve(error_count());
  for (size_t i = 0; i < error_count(); ++i) all.push_back(error(i));
  return all;
}

void ParsedFile::clear_errors() {
  grammar_errors = {};
  lexer_errors = {};
}

ParsedFile parse(std::string_view text) { return parse_owned(std::string(text)); }

ParsedFile parse_owned(std::string source) {
  ParsedFile file;
  // The text must reach its heap home before anything views it: tokens and declarations refer to
  // this copy, and it stays put when the file is moved.
  file.source_storage = std::make_unique<const std::string>(std::move(source));
  file.source = *file.source_storage;
  const std::string_view text = file.source;
  // Has to come before lex_source, which checks the same limit as a precondition.
  if (text.size() > kMaxSourceSize) {
    GrammarError error;
    error.message = "source text larger than 4 GiB";
    file.grammar_errors.push_back(error);
    return file;
  }
  LexOutput lexed = lex_source(text);
  file.comments = std::move(lexed.comments);
  file.lexer_errors = std::move(lexed.errors);

  ParseContext ctx(lexed.tokens, text);
  DeclarationsResult result = parse_declarations(ctx);
  if (result.declarations) file.declarations = std::move(*result.declarations);
  file.grammar_errors = std::move(result.errors);
  return file;
}

}  // namespace trovlet
