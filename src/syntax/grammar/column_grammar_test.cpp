/*
 * Checks the annotation and column rules through their visible results: the value, the text left
 * unread and the furthest failure. A shared runner lexes a string, applies one rule and renders
 * all of this as a single line, which table-driven cases compare with the expected text. Two
 * further tests look at the context and the span directly, for details the rendered line does not
 * show.
 */
#include "syntax/grammar/column_grammar.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "syntax/grammar/annotation_grammar.h"
#include "syntax/grammar/element_debug.h"
#include "syntax/lexer.h"

namespace trovlet::column_grammar_test {
namespace {

// Appends the byte range the error points at, so a case pins both the wording and the place.
std::string error_text(const ParseContext& ctx, const Failure& failure) {
  ParseError error = word_grammar_error(ctx.to_grammar_error(failure), ctx.source());
  return fmt::format("{} @{}", render_parse_error(error), span_debug(error.span));
}

// Runs one rule over `text` and writes down the outcome: on success the
// value, the text left after it and the pending failure; on failure the error.
template <class Rule, class Show>
std::string run_rule(std::string_view text, Rule&& rule, Show&& show) {
  LexOutput lexed = lex_source(text);
  ParseContext ctx(lexed.tokens, text);
  auto value = rule(ctx);
  // Dereferencing here relies on a failing rule having recorded a failure in the context.
  if (!value) return "fail: " + error_text(ctx, *ctx.furthest());
  // The rest begins at the next token, not at the cursor's last character, so blanks between
  // tokens drop out: `@index(a,b) x` leaves `x`. With no token left, the rest is empty.
  size_t rest = ctx.pos() < lexed.tokens.size() ? lexed.tokens[ctx.pos()].start : text.size();
  // A rule that succeeds may still leave a failure behind, from an optional part that did not
  // match. It is shown because a later error at the same token or before it would be merged with
  // it or lose to it.
  std::string pending = ctx.furthest() ? error_text(ctx, *ctx.furthest()) : "none";
  return fmt::format("{} | rest `{}` | pending: {}", show(*value), text.substr(rest), pending);
}

struct Case {
  std::string_view text;
  std::string_view outcome;
};

std::string annotation_outcome(std::string_view text) {
  return run_rule(text, parse_annotation, annotation_debug);
}

// A name that was expected has no spelling to list, so the message says "something else" when
// nothing but a name would have fitted, as after the trailing comma in `@pk(a, b,)`. Where `)`
// would also have done, as in `@pk(, a)`, that token alone is listed. The `state` and `status`
// cases differ because `state` is an element keyword, which the list does not accept as a name.
TEST(AnnotationGrammar, KeyListForms) {
  const Case cases[] = {
      {"@pk", "@pk | rest `` | pending: unexpected end of input; expected `(` @3..4"},
      {"@pk()", "@pk | rest `` | pending: unexpected `)`; expected something else @4..5"},
      {"@pk(id)", "@pk(id) | rest `` | pending: unexpected `)`; expected `,` @6..7"},
      {"@pk(a, b,)", "@pk(a, b) | rest `` | pending: unexpected `)`; expected something else @9..10"},
      {"@unique()", "@unique | rest `` | pending: unexpected `)`; expected something else @8..9"},
      {"@index(a,b) x", "@index(a, b) | rest `x` | pending: unexpected `)`; expected `,` @10..11"},
      // A malformed group is left unread; its failure stays pending.
      {"@pk(a b)", "@pk | rest `(a b)` | pending: unexpected `b`; expected `)`, `,` @6..7"},
      {"@pk(, a)", "@pk | rest `(, a)` | pending: unexpected `,`; expected `)` @4..5"},
      {"@pk(,)", "@pk | rest `(,)` | pending: unexpected `,`; expected `)` @4..5"},
      {"@unique(state)", "@unique | rest `(state)` | pending: unexpected `state`; expected `)` @8..13"},
      {"@unique(status)", "@unique(status) | rest `` | pending: unexpected `)`; expected `,` @14..15"},
      {"@index(a,", "@index | rest `(a,` | pending: unexpected end of input; expected `)` @9..10"},
  };
  for (const Case& c : cases) EXPECT_EQ(annotation_outcome(c.text), c.outcome) << c.text;
}

// A successful choice leaves no failure from the alternatives it tried first: `@default("open")`
// is tried as an identifier before it is read as a string, yet nothing is pending. Flags take no
// argument, so `@null()` leaves its parentheses unread, and `@nullable` is lexed as `@null`
// followed by `able`. In `@default(1.5)` the integer rule takes the `1`, so the failure is a
// missing `)` at the dot.
TEST(AnnotationGrammar, ValueAndFlagForms) {
  const Case cases[] = {
      {"@default(open)", "@default(\"open\") | rest `` | pending: none"},
      {"@default(\"open\")", "@default(\"open\") | rest `` | pending: none"},
      {"@default(42)", "@default(\"42\") | rest `` | pending: none"},
      {"@default(007)", "@default(\"007\") | rest `` | pending: none"},
      {"@default(true)", "@default(\"true\") | rest `` | pending: none"},
      {"@check(\"x > 0\")", "@check(\"x > 0\") | rest `` | pending: none"},
      {"@label(\"\")", "@label(\"\") | rest `` | pending: none"},
      {"@derived(\"a + b\")", "@derived(\"a + b\") | rest `` | pending: none"},
      {"@null", "@null | rest `` | pending: none"},
      {"@null()", "@null | rest `()` | pending: none"},
      {"@nullable", "@null | rest `able` | pending: none"},
      {"@soft_delete @history", "@soft_delete | rest `@history` | pending: none"},
      {"@tenant", "@tenant | rest `` | pending: none"},
      {"@default(now)", "fail: unexpected `now`; expected something else @9..12"},
      {"@default()", "fail: unexpected `)`; expected something else @9..10"},
      {"@default(a b)", "fail: unexpected `b`; expected `)` @11..12"},
      {"@default", "fail: unexpected end of input; expected `(` @8..9"},
      {"@default(1.5)", "fail: unexpected `.`; expected `)` @10..11"},
      {"@check(x > 0)", "fail: unexpected `x`; expected something else @7..8"},
      {"@label(Name)", "fail: unexpected `Name`; expected something else @7..11"},
      {"@derived(\"a\"", "fail: unexpected end of input; expected `)` @12..13"},
      // Not an annotation: every annotation token is expected.
      {", @unique",
       "fail: unexpected `,`; expected `@check`, `@default`, `@derived`, `@history`, `@index`, `@label`, `@null`, "
       "`@pk`, \xE2\x80\xA6 (3 more) @0..1"},
  };
  // Streaming the input text names the failing row, since the assertion itself is the same for
  // each.
  for (const Case& c : cases) EXPECT_EQ(annotation_outcome(c.text), c.outcome) << c.text;
}

// In `a, b,, c` the first comma after `b` counts as trailing and the second is left, with the
// missing name reported at the second. A leading comma is not consumed, because no name came
// before it.
TEST(AnnotationGrammar, IdentListTakesOneTrailingCommaAfterANameOnly) {
  auto list = [](std::string_view text) {
    // The list rule returns a plain vector, so it is wrapped in an optional to suit the runner,
    // which treats an empty optional as failure.
    return run_rule(
        text, [](ParseContext& ctx) { return std::optional(parse_ident_list(ctx)); },
        [](const std::vector<std::string_view>& names) { return fmt::format("[{}]", fmt::join(names, " ")); });
  };
  EXPECT_EQ(list(")"), "[] | rest `)` | pending: unexpected `)`; expected something else @0..1");
  EXPECT_EQ(list("a, b, c )"), "[a b c] | rest `)` | pending: unexpected `)`; expected `,` @8..9");
  EXPECT_EQ(list("a, b,, c"), "[a b] | rest `, c` | pending: unexpected `,`; expected something else @5..6");
  EXPECT_EQ(list(", a"), "[] | rest `, a` | pending: unexpected `,`; expected something else @0..1");
}

std::string column_outcome(std::string_view text) { return run_rule(text, parse_column_line, column_debug); }

// A column that parses normally leaves the annotation tokens pending at the next token: eight are
// printed and "3 more" stands for the rest of the eleven. A failure further on hides them, as in
// `source: Money @pk(a b) x`: the unread `(` is token 4, but the bad `b` is token 6, so the
// pending error stays at `b`. Repeated variants and repeated annotations are kept as written; the
// grammar does not reject duplicates. `description` is usable as a column name, so that case fails
// at the missing colon, whereas `state` and `event` are rejected as names.
TEST(ColumnGrammar, ColumnLines) {
  const Case cases[] = {
      {"status: Enum(open, closed) }", "status: Enum(open, closed) | rest `}` | pending: unexpected `}`; expected "
                                       "`@check`, `@default`, `@derived`, `@history`, `@index`, `@label`, `@null`, "
                                       "`@pk`, \xE2\x80\xA6 (3 more) @27..28"},
      {"s: Enum(open, closed,)", "s: Enum(open, closed) | rest `` | pending: unexpected end of input; expected "
                                 "`@check`, `@default`, `@derived`, `@history`, `@index`, `@label`, `@null`, `@pk`, "
                                 "\xE2\x80\xA6 (3 more) @22..23"},
      {"s: Enum(open) }", "s: Enum(open) | rest `}` | pending: unexpected `}`; expected `@check`, `@default`, "
                          "`@derived`, `@history`, `@index`, `@label`, `@null`, `@pk`, \xE2\x80\xA6 (3 more) @14..15"},
      {"s: Enum(a, a, status) }", "s: Enum(a, a, status) | rest `}` | pending: unexpected `}`; expected `@check`, "
                                  "`@default`, `@derived`, `@history`, `@index`, `@label`, `@null`, `@pk`, "
                                  "\xE2\x80\xA6 (3 more) @22..23"},
      {"status: String }", "status: String | rest `}` | pending: unexpected `}`; expected `@check`, `@default`, "
                           "`@derived`, `@history`, `@index`, `@label`, `@null`, `@pk`, \xE2\x80\xA6 (3 more) @15..16"},
      {"source: Money @pk(a b) x", "source: Money @pk | rest `(a b) x` | pending: unexpected `b`; expected `)`, "
                                   "`,` @20..21"},
      {"id: Int @pk @unique @index @label(\"Id\") next: Bool",
       "id: Int @pk @unique @index @label(\"Id\") | rest `next: Bool` | pending: unexpected `next`; expected "
       "`@check`, `@default`, `@derived`, `@history`, `@index`, `@label`, `@null`, `@pk`, \xE2\x80\xA6 (3 more) @40..44"},
      {"d: Decimal @default(1) @default(2) @null @null }",
       "d: Decimal @default(\"1\") @default(\"2\") @null @null | rest `}` | pending: unexpected `}`; expected "
       "`@check`, `@default`, `@derived`, `@history`, `@index`, `@label`, `@null`, `@pk`, \xE2\x80\xA6 (3 more) "
       "@47..48"},
      {"x: Enum()", "fail: Enum() requires at least one variant @3..9"},
      {"x: Enum(,)", "fail: unexpected `,`; expected `)` @8..9"},
      {"x: Enum(, a)", "fail: unexpected `,`; expected `)` @8..9"},
      {"x: Enum(a b)", "fail: unexpected `b`; expected `)`, `,` @10..11"},
      {"x: Enum a", "fail: unexpected `a`; expected `(` @8..9"},
      {"x: Enum(open, event)", "fail: unexpected `event`; expected `)` @14..19"},
      {"x: Enum(\"open\")", "fail: unexpected `\"open\"`; expected `)` @8..14"},
      {"state: String", "fail: unexpected `state`; expected something else @0..5"},
      {"event: String", "fail: unexpected `event`; expected something else @0..5"},
      {"x Int", "fail: unexpected `Int`; expected `:` @2..5"},
      {"x: Text", "fail: unexpected `Text`; expected `Enum` @3..7"},
      {"x:", "fail: unexpected end of input; expected `Enum` @2..3"},
      {"description \"d\"", "fail: unexpected `\"d\"`; expected `:` @12..15"},
  };
  for (const Case& c : cases) EXPECT_EQ(column_outcome(c.text), c.outcome) << c.text;
}

// Guards the separation between where a failure ranks and what it points at, which the rendered
// outcome cannot show.
TEST(ColumnGrammar, EmptyEnumRanksAtTheTokenAfterItsParenthesis) {
  const std::string_view text = "x: Enum() }";
  LexOutput lexed = lex_source(text);
  ParseContext ctx(lexed.tokens, text);
  EXPECT_FALSE(parse_column_line(ctx));
  ASSERT_TRUE(ctx.furthest());
  // Counting tokens from 0: `x`, `:`, `Enum`, `(`, `)`, `}`. The failure ranks at 5 although its
  // span ends at the `)`.
  EXPECT_EQ(ctx.furthest()->at, 5u);  // the `}`
  // A failure at the `}` itself merges with it; the message stays.
  ctx.rewind(5);
  // This mismatch records an expected token at the same index, so it joins the existing failure
  // rather than replacing it.
  EXPECT_FALSE(ctx.match(TokenKind::Comma));
  ParseError error = word_grammar_error(ctx.to_grammar_error(*ctx.furthest()), ctx.source());
  EXPECT_EQ(render_parse_error(error), "Enum() requires at least one variant");
  // Bytes 3 to 9 hold `Enum()`; the merge must not move the span to the `}`.
  EXPECT_EQ(error.span, (Span{3, 9}));
}

// The two leading blanks put `id` at byte 2, and the `)` of `@pk(a)` ends at byte 16, so neither
// the blanks after it nor the `}` belong to the line.
TEST(ColumnGrammar, LineSpanRunsFromTheNameToItsLastToken) {
  const std::string_view text = "  id: Int @pk(a)  }";
  LexOutput lexed = lex_source(text);
  ParseContext ctx(lexed.tokens, text);
  std::optional<ColumnDecl> line = parse_column_line(ctx);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->span, (Span{2, 16}));
}

}  // namespace
}  // namespace trovlet::column_grammar_test
