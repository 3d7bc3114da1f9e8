#pragma once
// Failures of grammar rules while a parse runs, ranked by the furthest-error
// rule, and the tokens they expected.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/span.h"
#include "syntax/token.h"

namespace trovlet {

// A token a rule asks for by name: a fixed token, a soft keyword (an Ident
// whose text is exactly `word`), or the end of input. A word must outlive the
// parse; the grammar passes string literals.
struct ExpectedToken {
  TokenKind kind = TokenKind::Ident;
  std::string_view word;
  bool end_of_input = false;

  static constexpr ExpectedToken of(TokenKind k) { return {k, {}, false}; }
  static constexpr ExpectedToken soft(std::string_view w) { return {TokenKind::Ident, w, false}; }
  static constexpr ExpectedToken end() { return {TokenKind::Ident, {}, true}; }

  bool matches(const Token& token) const;
  // The listing order of ParseError::expected: token table, word, end last.
  friend bool operator<(const ExpectedToken& a, const ExpectedToken& b);
  friend bool operator==(const ExpectedToken& a, const ExpectedToken& b) = default;
};

// How far a failed rule got (a token index; the token count stands for the
// end of input) and what it would have accepted there.
struct Failure {
  size_t at = 0;
  std::vector<ExpectedToken> expected;  // sorted, no duplicates
  bool custom = false;                  // a message of its own
  Span custom_span;
  std::string message;
};

// Adds one token to a sorted expected set.
void add_expected(std::vector<ExpectedToken>& set, const ExpectedToken& token);

// The furthest-error rule: the failure at the later token wins; at the same
// token the two merge and their expected sets unite. On such a tie a custom
// message wins over an unexpected-token failure (it says more than a token
// list), and of two custom messages the one with the smaller span, then
// message, wins: the result never depends on the order of merging.
void merge_failure(std::optional<Failure>& into, std::optional<Failure> other);

}  // namespace trovlet
