/*
 * Pins the wording of parse errors, as messages and as debug records, against literal strings. The
 * errors are put together by hand, so no parser runs and a failure points at the rendering. Small
 * helpers build tokens and errors, a table pairs errors with their messages, and a missing token
 * stands for the end of input, both as what was found and as what was expected.
 */
#include "syntax/parse_error.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

Token tok(TokenKind kind) { return {kind, ""}; }
Token ident(const char* text) { return {TokenKind::Ident, text}; }

// Sets no reason, so the tests built on it rely on the default, which the debug record below shows
// as Unexpected.
ParseError unexpected(std::optional<Token> found, std::vector<ExpectedItem> expected) {
  ParseError error;
  error.found = std::move(found);
  error.expected = std::move(expected);
  return error;
}

TEST(ParseError, RendersUnexpected) {
  struct Case {
    ParseError error;
    const char* message;
  };
  // The texts are compared with their backquotes on, which decides the `acceptance` case: `_`
  // (0x5F) sorts before the closing backquote (0x60), so the longer word comes first. Eight items
  // are listed in full; with nine, the last gives way to a count.
  const Case cases[] = {
      {unexpected(std::nullopt, {tok(TokenKind::Now), tok(TokenKind::RParen)}),
       "unexpected end of input; expected `)`, `now`"},
      {unexpected(std::nullopt, {}), "unexpected end of input; expected something else"},
      {unexpected(Token{TokenKind::StringLit, "open"}, {tok(TokenKind::Now)}),
       "unexpected `\"open\"`; expected `now`"},
      {unexpected(ident("x"), {std::nullopt}), "unexpected `x`; expected end of input"},
      // Plain byte order of the rendered texts, end of input after the backquoted ones.
      {unexpected(tok(TokenKind::Lt), {tok(TokenKind::Or), tok(TokenKind::And), tok(TokenKind::TlaOr),
                                       tok(TokenKind::TlaAnd), tok(TokenKind::RParen), std::nullopt}),
       "unexpected `<`; expected `)`, `/\\`, `\\/`, `and`, `or`, end of input"},
      {unexpected(tok(TokenKind::RParen), {ident("acceptance"), ident("acceptance_criteria")}),
       "unexpected `)`; expected `acceptance_criteria`, `acceptance`"},
      // The soft keyword "and" and the token `and` read the same and stand once.
      {unexpected(tok(TokenKind::RParen), {tok(TokenKind::And), ident("and")}), "unexpected `)`; expected `and`"},
      {unexpected(tok(TokenKind::Comma), {ident("a"), ident("b"), ident("c"), ident("d"), ident("e"), ident("f"),
                                          ident("g"), ident("h")}),
       "unexpected `,`; expected `a`, `b`, `c`, `d`, `e`, `f`, `g`, `h`"},
      {unexpected(tok(TokenKind::Comma), {ident("a"), ident("b"), ident("c"), ident("d"), ident("e"), ident("f"),
                                          ident("g"), ident("h"), ident("i")}),
       "unexpected `,`; expected `a`, `b`, `c`, `d`, `e`, `f`, `g`, `h`, \xE2\x80\xA6 (1 more)"},
  };
  for (const Case& c : cases) EXPECT_EQ(render_parse_error(c.error), c.message);
}

TEST(ParseError, RendersUnclosedAndCustom) {
  ParseError unclosed;
  unclosed.reason = ParseErrorReason::Unclosed;
  unclosed.delimiter = tok(TokenKind::LParen);
  EXPECT_EQ(render_parse_error(unclosed), "unclosed `(`; expected a matching closer");

  ParseError custom;
  custom.reason = ParseErrorReason::Custom;
  custom.message = "Enum() requires at least one variant";
  // A custom message is rendered alone: this expected token must leave no trace in it.
  custom.expected = {tok(TokenKind::RParen)};
  EXPECT_EQ(render_parse_error(custom), "Enum() requires at least one variant");
}

TEST(ParseError, ExpectedItemsHaveATotalOrder) {
  std::vector<ExpectedItem> items = {std::nullopt, ident("b"), tok(TokenKind::RParen), ident("a"),
                                     tok(TokenKind::Module)};
  // This order is not that of the messages: `module` comes before `)` here, while by bytes `)`
  // (0x29) would precede `m`. The end of input, having no token, goes last.
  std::sort(items.begin(), items.end(), expected_item_less);
  EXPECT_EQ(expected_token_texts(items), (std::vector<std::string>{"`module`", "`)`", "`a`", "`b`", "end of input"}));
}

TEST(ParseError, DebugRecord) {
  ParseError error = unexpected(ident("x"), {tok(TokenKind::LParen), std::nullopt});
  error.span = {3, 4};
  EXPECT_EQ(parse_error_debug(error),
            "ParseError { span: 3..4, reason: Unexpected, expected: {Some(LParen), None}, found: Some(Ident(\"x\")), "
            "label: None }");
  ParseError custom;
  custom.span = {0, 1};
  custom.reason = ParseErrorReason::Custom;
  // The quote inside the message must come out escaped in the record, so that it cannot be taken
  // for the end of the string.
  custom.message = "unexpected character(s) `\"`";
  EXPECT_EQ(parse_errors_debug({custom, error}),
            "[ParseError { span: 0..1, reason: Custom(\"unexpected character(s) `\\\"`\"), expected: {}, found: None, "
            "label: None }, ParseError { span: 3..4, reason: Unexpected, expected: {Some(LParen), None}, found: "
            "Some(Ident(\"x\")), label: None }]");
}

}  // namespace
}  // namespace trovlet
