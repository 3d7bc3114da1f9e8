#pragma once
// ParseContext: the cursor over one file's tokens and the furthest-failure
// bookkeeping every grammar rule shares.
//
// A rule returns its value (std::optional<T>, or bool) and nullopt/false on
// failure. Failing records a Failure in the context; a rule that fails may
// leave the cursor anywhere, because whoever catches the failure (attempt,
// repeat, first_of, the file rule) rewinds. The context keeps one furthest
// failure: failures of optional and repeated parts inside rules that go on to
// succeed stay in it as pending failures and compete with every later
// failure; first_of drops the failures of alternatives before the one that
// succeeds.

#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "syntax/grammar/failure.h"
#include "syntax/parse.h"
#include "syntax/parse_error.h"
#include "syntax/token.h"

namespace trovlet {

// A token of the stream with its text, as class terminals look at it.
struct TokenView {
  TokenKind kind = TokenKind::Ident;
  std::string_view text;  // as SpannedToken::text
  Span span;
};

class ParseContext {
 public:
  // `tokens` as lex_source read them from `source`.
  ParseContext(const std::vector<SpannedToken>& tokens, std::string_view source)
      : tokens_(tokens), source_(source) {}

  std::string_view source() const { return source_; }

  // --- Cursor.
  size_t pos() const { return pos_; }
  void rewind(size_t pos) { pos_ = pos; }
  size_t token_count() const { return tokens_.size(); }
  bool at_end() const { return pos_ >= tokens_.size(); }
  bool peek_is(TokenKind kind) const { return !at_end() && tokens_[pos_].kind == kind; }
  void advance() { ++pos_; }
  // A token's span; past the last token, the end-of-input span.
  Span span_at(size_t index) const;
  // From the start of token `first` to the end of the last consumed token.
  Span span_from(size_t first) const;

  // --- Fixed tokens: consumed on a match, else a failure expecting them.
  bool match(ExpectedToken expected) {
    if (!peek_matches(expected)) {
      fail({expected});
      return false;
    }
    if (!at_end()) ++pos_;
    return true;
  }
  bool match(TokenKind kind) { return match(ExpectedToken::of(kind)); }
  // The first of the tokens that is at the cursor, consumed; when none is,
  // one failure expecting them all. The same as first_of over their matches.
  bool match_any(std::initializer_list<ExpectedToken> expected) {
    for (const ExpectedToken& token : expected) {
      if (!peek_matches(token)) continue;
      if (!at_end()) ++pos_;
      return true;
    }
    fail(expected);
    return false;
  }
  bool match_soft(SoftKeyword word) { return match(ExpectedToken::soft(word)); }
  bool match_end() { return match(ExpectedToken::end()); }
  // Whether `match(expected)` would succeed, without consuming or failing.
  bool peek_matches(ExpectedToken expected) const {
    if (expected.form == ExpectedToken::Form::End) return at_end();
    if (at_end()) return false;
    const SpannedToken& token = tokens_[pos_];
    if (expected.form == ExpectedToken::Form::Fixed) return token.kind == expected.kind;
    return expected.matches(token.kind, token.text(source_));
  }

  // --- Class terminals: the token at the cursor when `accepts` it, consumed;
  // otherwise a failure there with an empty expected set.
  template <class Accepts>
  std::optional<TokenView> take_if(Accepts&& accepts) {
    if (!at_end()) {
      TokenView token = view(pos_);
      if (accepts(token)) {
        ++pos_;
        return token;
      }
    }
    fail();
    return std::nullopt;
  }

  // --- Failures at the cursor, or a custom message ranked at token `at`.
  void fail(std::initializer_list<ExpectedToken> expected = {});
  void fail(const ExpectedSet& expected);
  void fail_custom(Span span, size_t at, const char* message);

  // --- Combinators.
  // An optional part: on failure the cursor goes back; the failure stays pending.
  template <class Rule>
  auto attempt(Rule&& rule) {
    size_t start = pos_;
    auto result = rule();
    if (!result) pos_ = start;
    return result;
  }

  // Zero or more items, until one fails (rewound; its failure stays pending).
  // An item reports success as true or an engaged optional. Returns the count.
  template <class Item>
  size_t repeat(Item&& item) {
    size_t count = 0;
    while (true) {
      size_t start = pos_;
      if (!item()) {
        pos_ = start;
        return count;
      }
      ++count;
      if (pos_ == start) return count;  // an item that consumed nothing would repeat forever
    }
  }

  // Alternatives tried in order from one position; the first success wins and
  // the failures of the alternatives before it are dropped. When all fail,
  // their failures merge by the furthest-error rule.
  template <class... Rules>
  auto first_of(Rules&&... rules) {
    using Result = std::common_type_t<std::invoke_result_t<Rules&>...>;
    const size_t start = pos_;
    std::optional<Failure> outer = std::move(furthest_);
    std::optional<Failure> failed;
    Result result{};
    auto run = [&](auto& rule) {
      pos_ = start;
      furthest_.reset();
      result = rule();
      if (result) return true;
      merge_failure(failed, std::move(furthest_));
      return false;
    };
    if (!(run(rules) || ...)) {
      furthest_ = std::move(failed);
      pos_ = start;
    }
    merge_failure(furthest_, std::move(outer));
    return result;
  }

  // --- The furthest failure met since it was last taken.
  const std::optional<Failure>& furthest() const { return furthest_; }
  std::optional<Failure> take_furthest();
  void merge(std::optional<Failure> failure) { merge_failure(furthest_, std::move(failure)); }

  // The failure as the parse error it reports, at its token.
  GrammarError to_grammar_error(const Failure& failure) const;

 private:
  // The furthest failure when a failure at the cursor joins it (created or
  // moved up to the cursor as needed); null when it lies further on.
  Failure* failure_at_cursor();

  TokenView view(size_t index) const {
    const SpannedToken& token = tokens_[index];
    return {token.kind, token.text(source_), token.span()};
  }

  const std::vector<SpannedToken>& tokens_;
  std::string_view source_;
  size_t pos_ = 0;
  std::optional<Failure> furthest_;
};

}  // namespace trovlet
