#include "syntax/grammar/failure.h"

#include <algorithm>
#include <tuple>

namespace trovlet {

bool ExpectedToken::matches(const Token& token) const {
  if (end_of_input || token.kind != kind) return false;
  return kind != TokenKind::Ident || token.text == word;
}

bool operator<(const ExpectedToken& a, const ExpectedToken& b) {
  if (a.end_of_input != b.end_of_input) return b.end_of_input;
  if (a.kind != b.kind) return a.kind < b.kind;
  return a.word < b.word;
}

void add_expected(std::vector<ExpectedToken>& set, const ExpectedToken& token) {
  auto at = std::lower_bound(set.begin(), set.end(), token);
  if (at == set.end() || !(*at == token)) set.insert(at, token);
}

void merge_failure(std::optional<Failure>& into, std::optional<Failure> other) {
  if (!other) return;
  if (!into || other->at > into->at) {
    into = std::move(other);
    return;
  }
  if (other->at < into->at) return;
  bool other_wins = other->custom && (!into->custom || std::tie(other->custom_span.start, other->custom_span.end,
                                                                other->message) <
                                                           std::tie(into->custom_span.start, into->custom_span.end,
                                                                    into->message));
  if (other_wins) std::swap(*into, *other);
  for (const ExpectedToken& token : other->expected) add_expected(into->expected, token);
}

}  // namespace trovlet
