#include "syntax/lexer.h"

#include <array>

#include "support/check.h"
#include "support/utf8.h"

namespace trovlet {

namespace {

enum class ByteClass : uint8_t {
  Other,  // starts no rule: an error character
  Space,
  Word,
  Digit,
  Quote,
  At,
  Slash,
  Backslash,
  Minus,
  Less,
  Greater,
  Equals,
  Bang,
  Colon,
  Single,  // a one-character token: { } ( ) , . ~
};

constexpr std::array<ByteClass, 256> kByteClass = [] {
  std::array<ByteClass, 256> table{};
  for (char c : {' ', '\t', '\n', '\r'}) table[static_cast<unsigned char>(c)] = ByteClass::Space;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = ByteClass::Word;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = ByteClass::Word;
  table['_'] = ByteClass::Word;
  for (int c = '0'; c <= '9'; ++c) table[c] = ByteClass::Digit;
  table['"'] = ByteClass::Quote;
  table['@'] = ByteClass::At;
  table['/'] = ByteClass::Slash;
  table['\\'] = ByteClass::Backslash;
  table['-'] = ByteClass::Minus;
  table['<'] = ByteClass::Less;
  table['>'] = ByteClass::Greater;
  table['='] = ByteClass::Equals;
  table['!'] = ByteClass::Bang;
  table[':'] = ByteClass::Colon;
  for (char c : {'{', '}', '(', ')', ',', '.', '~'}) table[static_cast<unsigned char>(c)] = ByteClass::Single;
  return table;
}();

ByteClass class_of(char c) { return kByteClass[static_cast<unsigned char>(c)]; }

bool is_word_char(char c) {
  ByteClass k = class_of(c);
  return k == ByteClass::Word || k == ByteClass::Digit;
}

TokenKind single_kind(char c) {
  switch (c) {
    case '{': return TokenKind::LBrace;
    case '}': return TokenKind::RBrace;
    case '(': return TokenKind::LParen;
    case ')': return TokenKind::RParen;
    case ',': return TokenKind::Comma;
    case '.': return TokenKind::Dot;
    default: return TokenKind::TlaNot;
  }
}

// The bytes of the one character at `pos`: its lead byte and the
// continuation bytes that belong to it.
size_t char_length(std::string_view text, size_t pos) {
  size_t want = utf8_sequence_length(static_cast<unsigned char>(text[pos]));
  size_t n = 1;
  while (n < want && pos + n < text.size() && (static_cast<unsigned char>(text[pos + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// The annotation token at the "@" at `pos`; its word is matched as a prefix.
std::optional<TokenKind> annotation_at(std::string_view text, size_t pos) {
  for (size_t k = token_kind_index(TokenKind::AtPk); k <= token_kind_index(TokenKind::AtDerived); ++k) {
    auto kind = static_cast<TokenKind>(k);
    if (text.substr(pos).starts_with(token_kind_text(kind))) return kind;
  }
  return std::nullopt;
}

struct Scanner {
  std::string_view text;
  size_t& pos;
  std::vector<Span>& comments;

  bool next_is(size_t offset, char c) const { return pos + offset < text.size() && text[pos + offset] == c; }

  LexStep token(TokenKind kind, size_t start, size_t end) {
    pos = end;
    return {LexStepKind::Token, {kind, static_cast<uint32_t>(start), static_cast<uint32_t>(end)}, {}};
  }
  LexStep error(size_t start, size_t end) {
    pos = end;
    return {LexStepKind::Error, {}, span_of(start, end)};
  }

  // Skips one stretch of whitespace or one comment. Returns false when the
  // text at `pos` is neither; sets `step` when an unterminated block comment
  // turned into an error span.
  bool skip(std::optional<LexStep>& step) {
    // Editors write a byte-order mark at the start of a file; it is no text.
    if (pos == 0 && text.starts_with(kUtf8ByteOrderMark)) {
      pos = kUtf8ByteOrderMark.size();
      return true;
    }
    char c = text[pos];
    if (class_of(c) == ByteClass::Space) {
      ++pos;
      return true;
    }
    if (c != '/') return false;
    if (next_is(1, '/')) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      comments.push_back(span_of(pos, end));
      pos = end;
      return true;
    }
    if (!next_is(1, '*')) return false;
    // Block comment, read in steps: a character other than "*" is one step;
    // "*/" ends it; "*" with any other character is a two-character step.
    size_t start = pos;
    size_t i = pos + 2;
    while (i < text.size()) {
      if (text[i] != '*') {
        ++i;
        continue;
      }
      if (i + 1 == text.size()) {
        // The text ends with a "*" that begins a step: the comment's error
        // stops before it and the "*" is an error of its own.
        step = error(start, i);
        return true;
      }
      if (text[i + 1] == '/') {
        comments.push_back(span_of(start, i + 2));
        pos = i + 2;
        return true;
      }
      i += 2;
    }
    step = error(start, text.size());
    return true;
  }

  LexStep read() {
    size_t start = pos;
    char c = text[pos];
    switch (class_of(c)) {
      case ByteClass::Word: {
        size_t end = pos + 1;
        while (end < text.size() && is_word_char(text[end])) ++end;
        std::string_view word = text.substr(start, end - start);
        if (auto kind = keyword_kind(word)) return token(*kind, start, end);
        return token(TokenKind::Ident, start, end);
      }
      case ByteClass::Digit: {
        size_t end = pos + 1;
        while (end < text.size() && class_of(text[end]) == ByteClass::Digit) ++end;
        return token(TokenKind::IntLit, start, end);
      }
      case ByteClass::Quote: {
        size_t close = text.find('"', pos + 1);
        if (close == std::string_view::npos) return error(start, text.size());
        return token(TokenKind::StringLit, start, close + 1);
      }
      case ByteClass::At:
        if (auto kind = annotation_at(text, pos)) return token(*kind, start, start + token_kind_text(*kind).size());
        return error(start, start + 1);
      case ByteClass::Slash:
        if (next_is(1, '\\')) return token(TokenKind::TlaAnd, start, start + 2);
        return error(start, start + 1);
      case ByteClass::Backslash:
        if (next_is(1, '/')) return token(TokenKind::TlaOr, start, start + 2);
        return error(start, start + 1);
      case ByteClass::Minus:
        if (next_is(1, '>')) return token(TokenKind::Arrow, start, start + 2);
        return error(start, start + 1);
      case ByteClass::Less:
        if (next_is(1, '=')) return token(TokenKind::Le, start, start + 2);
        return token(TokenKind::Lt, start, start + 1);
      case ByteClass::Greater:
        if (next_is(1, '=')) return token(TokenKind::Ge, start, start + 2);
        return token(TokenKind::Gt, start, start + 1);
      case ByteClass::Equals:
        if (next_is(1, '=')) return token(TokenKind::EqEq, start, start + 2);
        return error(start, start + 1);
      case ByteClass::Bang:
        if (next_is(1, '=')) return token(TokenKind::Ne, start, start + 2);
        return error(start, start + 1);
      case ByteClass::Colon:
        if (next_is(1, ':')) return token(TokenKind::ColonColon, start, start + 2);
        return token(TokenKind::Colon, start, start + 1);
      case ByteClass::Single: return token(single_kind(c), start, start + 1);
      case ByteClass::Space:
      case ByteClass::Other: break;
    }
    return error(start, start + char_length(text, start));
  }
};

}  // namespace

LexStep lex_next_token(std::string_view text, size_t& pos, std::vector<Span>& comments) {
  Scanner scanner{text, pos, comments};
  while (pos < text.size()) {
    std::optional<LexStep> step;
    if (!scanner.skip(step)) return scanner.read();
    if (step) return *step;
  }
  return {};
}

LexOutput lex_source(std::string_view text) {
  TROVLET_CHECK(text.size() <= kMaxSourceSize, "source text too large for 32-bit offsets");
  LexOutput out;
  // Models run at about five bytes per token; a denser text grows the vector.
  out.tokens.reserve(text.size() / 4 + 16);
  size_t pos = 0;
  while (true) {
    LexStep step = lex_next_token(text, pos, out.comments);
    switch (step.kind) {
      case LexStepKind::Token: out.tokens.push_back(step.token); break;
      case LexStepKind::Error: out.errors.push_back(step.error); break;
      case LexStepKind::End: return out;
    }
  }
}

}  // namespace trovlet
