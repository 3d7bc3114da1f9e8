#pragma once
// Token: one lexical token of a trov source text. The kinds, their numbers and
// their source texts come from token.def.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "syntax/node_kind.h"
#include "syntax/span.h"

namespace trovlet {

enum class TokenKind : uint8_t {
#define TOKEN(kind, text) kind,
#define TEXT_TOKEN(kind) kind,
#include "syntax/token.def"
};

inline constexpr size_t kTokenKindCount = 0
#define TOKEN(kind, text) +1
#define TEXT_TOKEN(kind) +1
#include "syntax/token.def"
    ;

// A token kind and, for Ident, StringLit and IntLit, the text it matched (a
// string literal's text excludes its quotes). Equal when kind and text are.
struct Token {
  TokenKind kind = TokenKind::Ident;
  std::string text;

  friend bool operator==(const Token&, const Token&) = default;
};

// A token as the lexer reads it: its kind and the byte range of the source
// text it was read from; the lexer's output, the parser's input. Twelve
// bytes, since a file holds about one token per five bytes of text (and one
// per byte at worst): offsets are 32-bit, and parse() takes no larger text.
struct SpannedToken {
  TokenKind kind = TokenKind::Ident;
  uint32_t start = 0;
  uint32_t end = 0;

  Span span() const { return {start, end}; }
  // As Token::text, a view of the source text the token was read from:
  // empty but for Ident, StringLit (without its quotes) and IntLit.
  std::string_view text(std::string_view source) const;
  // The token with a copy of its text.
  Token token(std::string_view source) const { return {kind, std::string(text(source))}; }
};

// The largest source text whose offsets fit a SpannedToken.
inline constexpr size_t kMaxSourceSize = UINT32_MAX;

inline size_t token_kind_index(TokenKind kind) { return static_cast<size_t>(kind); }

// True for Ident, StringLit and IntLit.
bool token_kind_carries_text(TokenKind kind);
// The kind's name, as in "ColonColon".
std::string_view token_kind_name(TokenKind kind);
// The fixed source text of a kind without carried text ("" for the other three).
std::string_view token_kind_text(TokenKind kind);

// The keyword kind of an identifier-shaped word, matched exactly (both
// "valueobject" and "value_object" give ValueObject).
std::optional<TokenKind> keyword_kind(std::string_view word);

// The 31 element keywords, in NodeKind order.
bool is_element_keyword(TokenKind kind);
NodeKind element_keyword_node_kind(TokenKind kind);  // requires is_element_keyword

// Display form, used in messages: the source text; a string literal in double quotes.
std::string token_display(const Token& token);
// Debug form, used in debug listings: ColonColon, Ident("x"), StringLit("a\\b").
std::string token_debug(const Token& token);

}  // namespace trovlet
