#include "syntax/grammar/failure.h"

#include <algorithm>
#include <iterator>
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

void merge_failure(std::optional<Failure>& into, std::optional<Failure> other) {
  if (!other) return;
  if (!into || other->at > into->at) {
    into = std::move(other);
    return;
  }
  if (other->at < into->at) return;
  std::vector<ExpectedToken> united;
  united.reserve(into->expected.size() + other->expected.size());
  std::set_union(into->expected.begin(), into->expected.end(), other->expected.begin(), other->expected.end(),
                 std::back_inserter(united));
  bool take_other = other->custom && (!into->custom || std::tie(other->custom_span.start, other->custom_span.end,
                                                                other->message) <
                                                           std::tie(into->custom_span.start, into->custom_span.end,
                                                                    into->message));
  if (take_other) into = std::move(other);
  into->expected = std::move(united);
}

}  // namespace trovlet
