#pragma once
// The parse entry: one source text to its declarations and parse errors.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/ast/declaration.h"
#include "syntax/grammar/failure.h"
#include "syntax/parse_error.h"
#include "syntax/span.h"

namespace trovlet {

// A parse error of the grammar as the parser found it, kept small until it
// is worded: where, what would have been accepted there, and a custom
// message, if any. The token found is the one at `span` (none at the end of
// input or for a custom message): the source text tells its text.
struct GrammarError {
  Span span;
  ExpectedSet expected;
  const char* message = nullptr;  // Custom: a literal of the grammar
  bool found = false;
  TokenKind found_kind = TokenKind::Ident;
};

// The error worded, with the found token read from `source`.
ParseError word_grammar_error(const GrammarError& error, std::string_view source);

// The names and texts of `declarations` are views into the source text, so
// the text lives on the heap where moving the file leaves it in place, and a
// file cannot be copied (a copy's views would point into the original).
struct ParsedFile {
  // In source order; empty when the file failed as a whole.
  std::vector<Declaration> declarations;
  // Owns the text `source` views; never replaced while `declarations` lives.
  std::unique_ptr<const std::string> source_storage;
  std::string_view source;
  // The comments of the text, in source order (they form no tokens).
  std::vector<Span> comments;
  // The errors, compact: a text of many errors costs little until they are
  // worded, one at a time if need be. The grammar's errors (recoveries in
  // source order, then the final error of a failed file), then the spans
  // the lexer could not read, in source order.
  std::vector<GrammarError> grammar_errors;
  std::vector<Span> lexer_errors;

  bool has_errors() const { return !grammar_errors.empty() || !lexer_errors.empty(); }
  size_t error_count() const { return grammar_errors.size() + lexer_errors.size(); }
  // The error at `index` of the order above, worded: a lexer span becomes
  // the Custom error "unexpected character(s) `{}`" with its text.
  ParseError error(size_t index) const;
  // Every error, worded.
  std::vector<ParseError> errors() const;
  void clear_errors();
};

// Never fails: every problem in the text becomes a parse error. A text larger
// than kMaxSourceSize is not read: its one error says so, at 0..0.
ParsedFile parse(std::string_view text);
// parse, keeping `source` itself as the file's text instead of a copy.
ParsedFile parse_owned(std::string source);

}  // namespace trovlet
