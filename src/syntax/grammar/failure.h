#pragma once
// Failures of grammar rules while a parse runs, ranked by the furthest-error
// rule, and the tokens they expected.

#include <bitset>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "syntax/grammar/soft_keyword.h"
#include "syntax/parse_error.h"
#include "syntax/span.h"
#include "syntax/token.h"

namespace trovlet {

// A token a rule asks for by name: a fixed token, a soft keyword (an Ident
// whose text is exactly the keyword's), or the end of input.
struct ExpectedToken {
  enum class Form : uint8_t { Fixed, Soft, End };

  Form form = Form::Fixed;
  TokenKind kind = TokenKind::Ident;  // Fixed
  SoftKeyword word{};                 // Soft

  static constexpr ExpectedToken of(TokenKind k) { return {Form::Fixed, k, {}}; }
  static constexpr ExpectedToken soft(SoftKeyword w) { return {Form::Soft, TokenKind::Ident, w}; }
  static constexpr ExpectedToken end() { return {Form::End, TokenKind::Ident, {}}; }

  // Whether a token of `kind` that matched `text` is this one.
  bool matches(TokenKind token_kind, std::string_view text) const {
    switch (form) {
      case Form::Fixed: return token_kind == kind;
      case Form::Soft: return token_kind == TokenKind::Ident && text == soft_keyword_text(word);
      case Form::End: return false;
    }
    return false;
  }
};

// A set of expected tokens. Failures merge often and are mostly dropped, so
// the set is two bitsets and a flag: adding and uniting never allocate.
struct ExpectedSet {
  std::bitset<kTokenKindCount> kinds;
  std::bitset<kSoftKeywordCount> words;
  bool end_of_input = false;

  void add(const ExpectedToken& token) {
    switch (token.form) {
      case ExpectedToken::Form::Fixed: kinds.set(token_kind_index(token.kind)); break;
      case ExpectedToken::Form::Soft: words.set(static_cast<size_t>(token.word)); break;
      case ExpectedToken::Form::End: end_of_input = true; break;
    }
  }
  void add(const ExpectedSet& other) {
    kinds |= other.kinds;
    words |= other.words;
    end_of_input = end_of_input || other.end_of_input;
  }
  // The members in the listing order of ParseError::expected: token table
  // order, the soft keywords (as identifiers) by text, the end of input last.
  std::vector<ExpectedItem> items() const;
};

// How far a failed rule got (a token index; the token count stands for the
// end of input) and what it would have accepted there. A plain value: rules
// copy and drop failures all the time.
struct Failure {
  size_t at = 0;
  ExpectedSet expected;
  bool custom = false;  // a message of its own
  Span custom_span;
  const char* message = "";  // a literal of the grammar
};

// The furthest-error rule: the failure at the later token wins; at the same
// token the two merge and their expected sets unite. On such a tie a custom
// message wins over an unexpected-token failure (it says more than a token
// list), and of two custom messages the one with the smaller span, then
// message, wins: the result never depends on the order of merging.
inline void merge_failure(std::optional<Failure>& into, std::optional<Failure>&& other) {
  if (!other || (into && other->at < into->at)) return;
  if (!into || other->at > into->at) {
    into = std::move(other);
    return;
  }
  const bool other_wins =
      other->custom &&
      (!into->custom || std::make_tuple(other->custom_span.start, other->custom_span.end, std::string_view(other->message)) <
                            std::make_tuple(into->custom_span.start, into->custom_span.end, std::string_view(into->message)));
  if (other_wins) std::swap(*into, *other);
  into->expected.add(other->expected);
}

}  // namespace trovlet
