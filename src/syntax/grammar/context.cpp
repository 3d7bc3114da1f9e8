/*
 * Keeps the parser's error state: of the failures met while rules are tried and undone, the one
 * furthest into the tokens survives, and failures at the same token pool what they expected. Rules
 * report through the fail methods, and the surviving failure is turned into a grammar error at the
 * end. Spans are derived from token positions, with a substitute span once the tokens run out.
 */
#include "syntax/grammar/context.h"

#include "support/check.h"


namespace trovlet {

Span ParseContext::span_at(size_t index) const {
  return index < tokens_.size() ? tokens_[index].span() : end_of_input_span(source_.size());
}

Span ParseContext::span_from(size_t first) const {
  // The span ends at the last consumed token, so at least one token from `first` on must have been
  // read.
  TROVLET_CHECK(pos_ > first && pos_ <= tokens_.size(), "span_from needs a consumed token");
  return {tokens_[first].start, tokens_[pos_ - 1].end};
}

Failure* ParseContext::failure_at_cursor() {
  // Most failures lose to one further on; they cost nothing.
  if (furthest_ && furthest_->at > pos_) return nullptr;
  // With a failure at 3 and the cursor at 5, the old one is discarded; a second failure at 5
  // reuses the entry, including any custom message it holds.
  if (!furthest_ || furthest_->at < pos_) {
    furthest_.emplace();
    furthest_->at = pos_;
  }
  return &*furthest_;
}

void ParseContext::fail(std::initializer_list<ExpectedToken> expected) {
  if (Failure* failure = failure_at_cursor())
    for (const ExpectedToken& token : expected) failure->expected.add(token);
}

void ParseContext::fail(const ExpectedSet& expected) {
  if (Failure* failure = failure_at_cursor()) failure->expected.add(expected);
}

// The rank is passed separately from the span and need not be the cursor, so an error can point
// back at text already consumed.
void ParseContext::fail_custom(Span span, size_t at, const char* message) {
  Failure failure;
  failure.at = at;
  failure.custom = true;
  failure.custom_span = span;
  failure.message = message;
  merge_failure(furthest_, std::move(failure));
}

std::optional<Failure> ParseContext::take_furthest() {
  std::optional<Failure> taken = std::move(furthest_);
  // Moving from an optional leaves it engaged, so it has to be cleared explicitly.
  furthest_.reset();
  return taken;
}

GrammarError ParseContext::to_grammar_error(const Failure& failure) const {
  GrammarError error;
  error.span = failure.custom ? failure.custom_span : span_at(failure.at);
  error.expected = failure.expected;
  if (failure.custom) error.message = failure.message;
  // At the end of input there is no token to name, and a custom message needs none, so `found` is
  // set in neither case.
  if (!failure.custom && failure.at < tokens_.size()) {
    error.found = true;
    error.found_kind = tokens_[failure.at].kind;
  }
  return error;
}

}  // namespace trovlet
