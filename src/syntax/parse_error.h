#pragma once
// ParseError: one problem of a source text, and its one-line wording.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "syntax/span.h"
#include "syntax/token.h"

namespace trovlet {

enum class ParseErrorReason : uint8_t {
  Unexpected,  // nothing accepts the found token (or the end of input)
  Unclosed,    // an opening delimiter without its closer (no rule produces it yet)
  Custom,      // a message of its own, shown unchanged
};

// An expected token; nullopt stands for the end of input.
using ExpectedItem = std::optional<Token>;

struct ParseError {
  Span span;  // the found token's span; length..length+1 at the end of input
  ParseErrorReason reason = ParseErrorReason::Unexpected;
  Span unclosed_span;              // Unclosed: the opening delimiter's span
  std::optional<Token> delimiter;  // Unclosed: the opening delimiter
  std::string message;             // Custom
  // A set: no duplicates, held in expected_item_less order.
  std::vector<ExpectedItem> expected;
  std::optional<Token> found;  // none at the end of input
  std::optional<std::string> label;
};

// The fixed total order of expected items when listed: token-table order,
// identifiers (soft keywords) by text, the end of input last.
bool expected_item_less(const ExpectedItem& a, const ExpectedItem& b);

// One text per item, in the given order: "`{display}`", or "end of input".
std::vector<std::string> expected_token_texts(const std::vector<ExpectedItem>& expected);

// The message line: "unexpected `x`; expected `(`, `now`" and the like.
std::string render_parse_error(const ParseError& error);

// The debug record of one error, on one line:
// ParseError { span: 3..4, reason: Unexpected, expected: {Some(LParen)}, found: Some(Ident("x")), label: None }
std::string parse_error_debug(const ParseError& error);
// "[" + the debug records separated by ", " + "]".
std::string parse_errors_debug(const std::vector<ParseError>& errors);

}  // namespace trovlet
