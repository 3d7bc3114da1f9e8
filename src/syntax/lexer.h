#pragma once
// The lexer: one pass over a source text, cutting it into tokens. It never
// fails; every character ends up in a token, in skipped whitespace or a
// comment, or in an error span.

#include <string_view>
#include <vector>

#include "syntax/span.h"
#include "syntax/token.h"

namespace trovlet {

struct LexOutput {
  std::vector<SpannedToken> tokens;
  // Every piece of text that formed no token, in source order.
  std::vector<Span> errors;
  // Every complete comment ("//" to the line end, "/*" to "*/"), in source
  // order; comments produce no tokens but the formatter keeps them.
  std::vector<Span> comments;
};

enum class LexStepKind : uint8_t { Token, Error, End };

struct LexStep {
  LexStepKind kind = LexStepKind::End;
  SpannedToken token;  // Token
  Span error;          // Error
};

// Skips whitespace and comments from `pos` (recording the comments), then
// reads one token or error span; `pos` ends after what was read.
LexStep lex_next_token(std::string_view text, size_t& pos, std::vector<Span>& comments);

// `text` holds at most kMaxSourceSize bytes.
LexOutput lex_source(std::string_view text);

}  // namespace trovlet
