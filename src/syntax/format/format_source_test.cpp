/*
 * Pins the exact output of format_source with tables of input and expected text, grouped by
 * layout, declaration kind, value quoting and comments. Each table goes through expect_cases,
 * which compares the output and then runs the round-trip check on both sides of the pair, so an
 * expected text must itself be valid, stable input. The last tests call format_source directly for
 * what a table cannot express: returned errors, the size limit and very deep expressions.
 */
#include "syntax/format/format_source.h"

#include <gtest/gtest.h>

#include "syntax/testing/format_roundtrip.h"

namespace trovlet {
namespace {

// Both texts are C strings that end at the first zero byte, so a case cannot hold one inside its
// input.
struct FormatCase {
  const char* input;
  const char* expected;
};

std::string formatted(std::string_view text) {
  FormatResult result = format_source(text);
  // Errors become ordinary text, so a case that fails to parse shows its reasons in the
  // comparison; std::get on the wrong alternative would throw instead.
  if (auto* errors = std::get_if<std::vector<ParseError>>(&result))
    return "parse errors: " + parse_errors_debug(*errors);
  return std::get<std::string>(result);
}

// Each case formats as expected, and both its input and its output keep the
// formatter's promises (idempotence, same declarations, same comments).
void expect_cases(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    // EXPECT lets the loop go on after a failure, and the printed input tells which row of the
    // table broke.
    EXPECT_EQ(formatted(c.input), c.expected) << "input: " << c.input;
    EXPECT_EQ(testing::format_roundtrip_failure(c.input), std::nullopt) << "input: " << c.input;
    EXPECT_EQ(testing::format_roundtrip_failure(c.expected), std::nullopt) << "input: " << c.expected;
  }
}

// Declarations end up one empty line apart whether the source had four line breaks between them or
// none. Input of nothing but blanks gives an empty text without even a final line break, and a
// lone byte-order mark comes back alone.
TEST(FormatSource, FileLayout) {
  expect_cases({
      {"", ""},
      {" \n\t\r\n", ""},
      {"module a\n\n\n\nactor b \"B\"", "module a\n\nactor b \"B\"\n"},
      {"module a actor b \"B\" performs(b, c)", "module a\n\nactor b \"B\"\n\nperforms(b, c)\n"},
      // A byte-order mark stays in front.
      {"\xEF\xBB\xBF  module a", "\xEF\xBB\xBFmodule a\n"},
      {"\xEF\xBB\xBF// c\nmodule a", "\xEF\xBB\xBF// c\nmodule a\n"},
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF"},
  });
}

// Keywords may serve as path parts, but print in their canonical spelling: `a.value_object`
// becomes `a.valueobject`. A trailing comma in the brace list is dropped, while an empty list
// keeps its braces.
TEST(FormatSource, ModulesAndImports) {
  expect_cases({
      {"module   a . b", "module a.b\n"},
      {"module entity.state", "module entity.state\n"},
      {"module a.value_object", "module a.valueobject\n"},
      {"import a.b", "import a.b\n"},
      {"import a.b as c", "import a.b as c\n"},
      {"import a.b.{x, y as z,}", "import a.b.{x, y as z}\n"},
      {"import a.b.{}", "import a.b.{}\n"},
  });
}

// Spacing is normalised but operands are not: `007` keeps its zeros, since turning it into a
// number would change the text. `N : 1` closes up to `N:1`, whereas `open->closed` gains blanks
// around the arrow.
TEST(FormatSource, StatementsAndArguments) {
  expect_cases({
      {"performs()", "performs()\n"},
      {"foo(a,)", "foo(a)\n"},
      {"invariant(Order,status==1)\n  .when(total>0) . then(x != 007)",
       "invariant(Order, status == 1).when(total > 0).then(x != 007)\n"},
      {"relate(A, B, N : 1, \"a b\", usecase :: PlaceOrder, value_object::V, open->closed, m.Order.x, now >= Order.at)",
       "relate(A, B, N:1, \"a b\", usecase::PlaceOrder, valueobject::V, open -> closed, m.Order.x, now >= Order.at)\n"},
      {"always(x == 1)", "always(x == 1)\n"},  // a statement named always
  });
}

// The symbols `/\`, `\/` and `~` print as the words and, or and not. A chain groups to the left,
// so x, y and z become `((x > 1) and (y > 2)) and (z > 3)`, while surplus parentheses around a
// single comparison vanish.
TEST(FormatSource, PropertiesAndExpressions) {
  expect_cases({
      {"property p1 always(x > 0 /\\ ~(y == 1))", "property p1\n  always((x > 0) and (not (y == 1)))\n"},
      {"property p \"Label \" eventually(not (a == 1 or b == 2))",
       "property p \"Label \"\n  eventually(not ((a == 1) or (b == 2)))\n"},
      {"property p \"\" leads_to(a == 1, b == 2)", "property p \"\"\n  leads_to(a == 1, b == 2)\n"},
      {"property p always(x > 1 and y > 2 and z > 3)", "property p\n  always(((x > 1) and (y > 2)) and (z > 3))\n"},
      {"property p always((((a == 1))) \\/ b.c <= now)", "property p\n  always((a == 1) or (b.c <= now))\n"},
  });
}

// Clause lines follow a fixed order, not the order of the input: mode, auth, idempotency comes out
// as idempotency, mode, auth. Repeating a clause has two outcomes: of priority "p1" and "p2" the
// last one stays, while source "s1" and "s2" each get a line. Quotes go when the value is a plain
// word, so method "GET" prints bare but mode "x-y" does not.
TEST(FormatSource, ElementHeadsAndClauseOrder) {
  expect_cases({
      {"actor a \"A\"", "actor a \"A\"\n"},
      {"actor a \"\"", "actor a \"\"\n"},
      {"domain_object d \"D\" value_object v \"V\" extsystem e \"E\"",
       "domain_object d \"D\"\n\nvalueobject v \"V\"\n\nextsystem e \"E\"\n"},
      {"api a \"A\" mode m auth b idempotency i", "api a \"A\"\n  idempotency i\n  mode m\n  auth b\n"},
      {"usecase u \"U\" postcondition \"post\" guard \"g\"", "usecase u \"U\"\n  guard \"g\"\n  postcondition \"post\"\n"},
      {"api a \"A\" method \"GET\" mode \"x-y\" path \"/p\"", "api a \"A\"\n  method GET\n  path \"/p\"\n  mode \"x-y\"\n"},
      // Synonyms print under one key; repeated clauses keep one line per value.
      {"requirement r \"R\" description \"d\" priority \"p1\" priority \"p2\" source \"s1\" stakeholder \"k\" "
       "owner \"o\" acceptance_criteria \"c1\" acceptance \"c2\" acceptance criteria \"c3\" status \"st\" "
       "risk \"ri\" rationale \"ra\" source \"s2\"",
       "requirement r \"R\"\n  description \"d\"\n  priority \"p2\"\n  source \"s1\"\n  source \"s2\"\n"
       "  stakeholder \"k\"\n  owner \"o\"\n  acceptance criteria \"c1\"\n  acceptance criteria \"c2\"\n"
       "  acceptance criteria \"c3\"\n  status \"st\"\n  risk \"ri\"\n  rationale \"ra\"\n"},
      {"adr d \"D\" adr_status \"accepted\" context \"c\" decision \"x\" consequence \"q\" accepted_option \"A\" "
       "accepted \"B\" rejected \"C\" rejected_option \"D\" reason \"r\"",
       "adr d \"D\"\n  adr_status accepted\n  context \"c\"\n  decision \"x\"\n  consequence \"q\"\n  accepted \"A\"\n"
       "  accepted \"B\"\n  rejected \"C\"\n  rejected \"D\"\n  reason \"r\"\n"},
      {"nfr n \"N\" privacy_classification pii retention \"30 days\" logging l audit a resilience r availability av "
       "slo \"99.9\" window w target \"< 200ms\" metric p95",
       "nfr n \"N\"\n  metric p95\n  target \"< 200ms\"\n  window w\n  slo \"99.9\"\n  availability av\n"
       "  resilience r\n  audit a\n  logging l\n  retention \"30 days\"\n  privacy pii\n"},
      {"api a \"A\" auth_scheme x method GET metric m access read required false derived d",
       "api a \"A\"\n  method GET\n  auth x\n  metric m\n  access read\n  required false\n  source d\n"},
      {"usecase u \"U\" precondition \"p\" alternative_flow \"a1\" error \"e1\" alternative \"a2\" "
       "business_error \"e2\" error_condition \"e3\"",
       "usecase u \"U\"\n  precondition \"p\"\n  alternative \"a1\"\n  alternative \"a2\"\n  error \"e1\"\n"
       "  error \"e2\"\n  error \"e3\"\n"},
  });
}

// An empty block loses its braces, and clause lines push the opening brace onto a line of its own.
// `@unique()` without columns is the same as `@unique`. `@default(007)` gains quotes because a
// bare word cannot start with a digit.
TEST(FormatSource, ColumnBlocks) {
  expect_cases({
      {"entity E \"E\" {}", "entity E \"E\"\n"},
      {"entity E \"E\" { id: Int @pk name: String }", "entity E \"E\" {\n  id: Int @pk\n  name: String\n}\n"},
      {"entity E \"E\" description \"d\" { id: Int }", "entity E \"E\"\n  description \"d\"\n{\n  id: Int\n}\n"},
      {"entity E \"E\" {\n"
       "  s: Enum(a, b,) @default(pending) @pk(id, tenant_id,) @unique() @index(a,b)\n"
       "  t: DateTime @check(\"t > 0\") @null @label(\"\") @soft_delete @history @tenant @derived(\"x\")\n"
       "  u: Date @pk @unique(u) @index @default(\"a b\") @default(007)\n"
       "  v: Bool w: Decimal x: Money\n"
       "}",
       "entity E \"E\" {\n"
       "  s: Enum(a, b) @default(pending) @pk(id, tenant_id) @unique @index(a, b)\n"
       "  t: DateTime @check(\"t > 0\") @null @label(\"\") @soft_delete @history @tenant @derived(\"x\")\n"
       "  u: Date @pk @unique(u) @index @default(\"a b\") @default(\"007\")\n"
       "  v: Bool\n  w: Decimal\n  x: Money\n"
       "}\n"},
  });
}

// Values spelled like keywords their slot refuses are quoted, so they read
// back; a quoted field source never turns into a requirement source.
TEST(FormatSource, ValuesReadBackInTheirSlot) {
  // The field cases follow the choice between the keys source and input. With `priority "p"`
  // before it, a quoted value still stands among the requirement clauses, so it prints under
  // input; with `method m` or `access read` printed first, that group is over and source is
  // unambiguous. A bare value such as form takes source in either position. A keyword like now
  // counts as quoted, hence `input "now"`.
  expect_cases({
      {"entity E \"E\" { a: DateTime @default(\"now\") b: String @default(\"state\") c: Int @default(\"Int\") }",
       "entity E \"E\" {\n  a: DateTime @default(\"now\")\n  b: String @default(\"state\")\n"
       "  c: Int @default(\"Int\")\n}\n"},
      {"api a \"A\" method \"Int\" mode \"value_object\" auth entity", "api a \"A\"\n  method \"Int\"\n"
                                                                      "  mode \"value_object\"\n  auth entity\n"},
      {"adr d \"D\" adr_status \"module\"", "adr d \"D\"\n  adr_status \"module\"\n"},
      {"field f \"F\" input \"a b\"", "field f \"F\"\n  input \"a b\"\n"},
      {"field f \"F\" derived \"now\"", "field f \"F\"\n  input \"now\"\n"},
      {"field f \"F\" source \"a b\"", "field f \"F\"\n  source \"a b\"\n"},  // a requirement source
      {"field f \"F\" priority \"p\" input \"a b\"", "field f \"F\"\n  priority \"p\"\n  input \"a b\"\n"},
      {"field f \"F\" access read source \"a b\"", "field f \"F\"\n  access read\n  source \"a b\"\n"},
      {"field f \"F\" method m input \"a b\"", "field f \"F\"\n  method m\n  source \"a b\"\n"},
      {"field f \"F\" input form", "field f \"F\"\n  source form\n"},
  });
}

// Where a comment starts decides its place: a block comment opening on the line where a(x) ends
// stays there even if it runs on to the next line, but after a line break it moves down to b(y).
// Runs of empty lines between comments shrink to one, and the carriage return of a CRLF line goes
// with the trailing blanks.
TEST(FormatSource, CommentsAreKept) {
  expect_cases({
      {"// only\n\n\n/* comments */  ", "// only\n\n/* comments */\n"},
      {"// header\n\nmodule a\n// about b\nactor b \"B\"", "// header\n\nmodule a\n\n// about b\nactor b \"B\"\n"},
      {"actor a \"A\" // trailing  \r\nactor b \"B\" /* x */ /* y */\n// end\n",
       "actor a \"A\" // trailing\n\nactor b \"B\" /* x */ /* y */\n\n// end\n"},
      // Comments inside a declaration go on their own lines just before it.
      {"// lead\n\nentity E \"E\" { // open\n  id: Int /* key */ @pk\n}\n",
       "// lead\n\n// open\n/* key */\nentity E \"E\" {\n  id: Int @pk\n}\n"},
      {"a(x) /* one */ b(y) // two\n", "a(x) /* one */\n\nb(y) // two\n"},
      {"a(x)\n/* multi\n   line */ b(y)", "a(x)\n\n/* multi\n   line */\nb(y)\n"},
      {"a(x) /* multi\n   line */ b(y)", "a(x) /* multi\n   line */\n\nb(y)\n"},
      {"// p1\n// p1 too\n\n// p2\n\n\n\nmodule a\n\n\n// tail 1\n\n// tail 2\n\n\n",
       "// p1\n// p1 too\n\n// p2\n\nmodule a\n\n// tail 1\n\n// tail 2\n"},
  });
}

TEST(FormatSource, ParseErrorsAreReturnedWhole) {
  // Two separate mistakes in one text: both must be reported, in source order, so parsing has to
  // carry on past the stray `)`.
  FormatResult result = format_source("actor a \"A\" ) actor b \"B\" #");
  auto* errors = std::get_if<std::vector<ParseError>>(&result);
  ASSERT_NE(errors, nullptr);
  // Stops the test here on a wrong count, before the indexing below could read past the end.
  ASSERT_EQ(errors->size(), 2u);
  EXPECT_EQ(render_parse_error((*errors)[0]), "unexpected `)`; expected `import`, `module`, `property`");
  EXPECT_EQ(render_parse_error((*errors)[1]), "unexpected character(s) `#`");
}

// Laying out lengthens a text (`performs(a,b)` gains a blank): a result
// longer than a source may be is refused, not returned to be written.
TEST(FormatSource, RefusesAResultTooLongToReadBack) {
  const std::string text = "performs(a,b)";
  EXPECT_EQ(formatted(text), "performs(a, b)\n");
  // The input has 13 characters and its formatted form 15, counting the added blank and the final
  // line break, so a limit of 13 accepts the source yet must refuse the result.
  FormatResult refused = format_source(text, text.size());
  auto* errors = std::get_if<std::vector<ParseError>>(&refused);
  ASSERT_NE(errors, nullptr);
  ASSERT_EQ(errors->size(), 1u);
  EXPECT_EQ(render_parse_error(errors->front()), "formatted text larger than a source text may be (4 GiB)");
  // Exactly 15, the length of the result: the limit is inclusive.
  EXPECT_TRUE(std::holds_alternative<std::string>(format_source(text, text.size() + 2)));
}

TEST(FormatSource, DeepExpressionsPrintWithoutRecursion) {
  // Two shapes of depth: 30001 comparisons joined by and, which nest to the left one level per
  // operator, and a single comparison inside 10000 extra pairs of parentheses. Code that recursed
  // per level could exhaust the stack on either.
  std::string chain = "property p always(a == 0";
  for (int i = 0; i < 30000; ++i) chain += " and a == 0";
  chain += ")";
  std::string nested = "property p always(" + std::string(10000, '(') + "a == 1" + std::string(10000, ')') + ")";
  for (const std::string& text : {chain, nested}) {
    FormatResult result = format_source(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
  }
  // The extra parentheses leave no trace in the parsed expression, so the output is as short as
  // for a plain `a == 1`.
  EXPECT_EQ(std::get<std::string>(format_source(nested)), "property p\n  always(a == 1)\n");
}

}  // namespace
}  // namespace trovlet
