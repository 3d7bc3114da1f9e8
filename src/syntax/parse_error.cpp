/*
 * Words parse errors in two forms: a one-line message and a debug record. The message sorts its
 * expected texts, drops repeats and shortens a long list, while the record keeps every item in the
 * order it was given.
 */
#include "syntax/parse_error.h"

#include <algorithm>

#include <fmt/format.h>

#include "support/debug_string.h"

namespace trovlet {

namespace {

constexpr size_t kListedExpected = 8;

std::string option_debug(const std::optional<Token>& token) {
  return token ? "Some(" + token_debug(*token) + ")" : "None";
}

std::string reason_debug(const ParseError& error) {
  switch (error.reason) {
    case ParseErrorReason::Unexpected: return "Unexpected";
    case ParseErrorReason::Unclosed:
      return fmt::format("Unclosed {{ span: {}, delimiter: {} }}", span_debug(error.unclosed_span),
                         error.delimiter ? token_debug(*error.delimiter) : "None");
    case ParseErrorReason::Custom: return "Custom(" + debug_quote(error.message) + ")";
  }
  return {};
}

}  // namespace

bool expected_item_less(const ExpectedItem& a, const ExpectedItem& b) {
  // With an end of input on either side, the result is true only for a token before the end. Two
  // ends compare as equal, which keeps this a strict weak ordering.
  if (!a || !b) return a.has_value() && !b.has_value();
  if (a->kind != b->kind) return a->kind < b->kind;
  return a->text < b->text;
}

std::vector<std::string> expected_token_texts(const std::vector<ExpectedItem>& expected) {
  std::vector<std::string> texts;
  texts.reserve(expected.size());
  for (const ExpectedItem& item : expected)
    texts.push_back(item ? "`" + token_display(*item) + "`" : "end of input");
  return texts;
}

std::string render_parse_error(const ParseError& error) {
  switch (error.reason) {
    // A custom message stands alone: expected and found are left out.
    case ParseErrorReason::Custom: return error.message;
    case ParseErrorReason::Unclosed:
      return fmt::format("unclosed `{}`; expected a matching closer",
                         error.delimiter ? token_display(*error.delimiter) : "");
    case ParseErrorReason::Unexpected: break;
  }
  std::string found = error.found ? "`" + token_display(*error.found) + "`" : "end of input";
  std::vector<std::string> texts = expected_token_texts(error.expected);
  // Sorting by text brings equal texts together for std::unique. Token texts begin with a
  // backtick, which sorts before "e", so "end of input" comes last and is the first to be cut from
  // a long list.
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  std::string expected;
  if (texts.empty()) {
    expected = "something else";
  } else if (texts.size() <= kListedExpected) {
    expected = fmt::format("{}", fmt::join(texts, ", "));
  } else {
    // With 11 distinct texts, eight are listed and the line ends in "(3 more)". The escape is the
    // UTF-8 ellipsis.
    expected = fmt::format("{}, \xE2\x80\xA6 ({} more)", fmt::join(texts.begin(), texts.begin() + kListedExpected, ", "),
                           texts.size() - kListedExpected);
  }
  return fmt::format("unexpected {}; expected {}", found, expected);
}

std::string parse_error_debug(const ParseError& error) {
  std::vector<std::string> expected;
  for (const ExpectedItem& item : error.expected) expected.push_back(option_debug(item));
  // Doubled braces print as single ones, so the triple braces put the joined list inside a literal
  // pair.
  return fmt::format("ParseError {{ span: {}, reason: {}, expected: {{{}}}, found: {}, label: {} }}",
                     span_debug(error.span), reason_debug(error), fmt::join(expected, ", "), option_debug(error.found),
                     error.label ? "Some(" + debug_quote(*error.label) + ")" : std::string("None"));
}

std::string parse_errors_debug(const std::vector<ParseError>& errors) {
  std::vector<std::string> records;
  for (const ParseError& error : errors) records.push_back(parse_error_debug(error));
  return fmt::format("[{}]", fmt::join(records, ", "));
}

}  // namespace trovlet
