#pragma once
// The parse entry: one source text to its declarations and parse errors.

#include <string>
#include <string_view>
#include <vector>

#include "syntax/ast/declaration.h"
#include "syntax/parse_error.h"
#include "syntax/span.h"

namespace trovlet {

struct ParsedFile {
  // In source order; empty when the file failed as a whole.
  std::vector<Declaration> declarations;
  std::string source;
  // Errors of recoveries in source order, then the final error of a failed
  // file, then one "unexpected character(s) `{}`" per lexer error span.
  std::vector<ParseError> errors;
  // The comments of the text, in source order (they form no tokens).
  std::vector<Span> comments;
};

// Never fails: every problem in the text becomes a ParseError. A text larger
// than kMaxSourceSize is not read: its one error says so, at 0..0.
ParsedFile parse(std::string_view text);

}  // namespace trovlet
