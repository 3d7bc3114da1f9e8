/*
 * Checks statements and their arguments through whole-file parses. Tables compare the printed
 * tree, which marks comparisons as Expr(...), strings as Str(...) and cardinalities as Text(...),
 * together with the error text. One test reads the tree directly to compare spans. Many of the
 * failing rows exist to show which argument form won before the list broke.
 */
#include "syntax/grammar/statement_grammar.h"

#include <gtest/gtest.h>

#include "syntax/testing/parse_outcome.h"

namespace trovlet {
namespace {

using testing::ParseCase;

TEST(StatementGrammar, ArgumentForms) {
  // `N` and `M` count as cardinality sides only around a colon, so `f(N, M)` holds two plain
  // names. `N : M` prints without its spaces because the stored text comes from a fixed table. The
  // last comparison forms show that a number or `now` may stand on the left as well.
  const ParseCase cases[] = {
      {"performs()", "performs()", ""},
      {"performs(SomeActor, SomeBuc)", "performs(SomeActor, SomeBuc)", ""},
      {"f(a, b,)", "f(a, b)", ""},
      {"transitions(Order.status, EvCapture, pending -> paid)", "transitions(Order.status, EvCapture, pending -> paid)",
       ""},
      {"relate(A, B, N:1) relate(A, B, 1:1) relate(A, B, 1:N) relate(A, B, N : M) relate(A, B, M:M)",
       "relate(A, B, Text(N:1)) | relate(A, B, Text(1:1)) | relate(A, B, Text(1:N)) | relate(A, B, Text(N:M)) | "
       "relate(A, B, Text(M:M))",
       ""},
      {"f(N, M)", "f(N, M)", ""},
      {"f(\"text\", \"\")", "f(Str(\"text\"), Str(\"\"))", ""},
      {"f(usecase::Foo, value_object::V)", "f(usecase::Foo, valueobject::V)", ""},
      {"f(Order.description, always.eventually)", "f(Order.description, always.eventually)", ""},
      {"f(stock < selling, Order.total >= 100, 1 == now, now != x)",
       "f(Expr(stock < selling), Expr(Order.total >= 100), Expr(1 == now), Expr(now != x))", ""},
      {"f(a.b.c)", "f(a.b.c)", ""},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

TEST(StatementGrammar, ChainedCalls) {
  // Line breaks before a "." do not end the chain. A second pair of parentheses is not a chained
  // call, so `f(a)(b)` ends as `f(a)` with the "(" at 4 left over.
  const ParseCase cases[] = {
      {"invariant(Order, a == 1).when(b > 2).then(c)", "invariant(Order, Expr(a == 1)).when(Expr(b > 2)).then(c)", ""},
      {"f(a)\n  .when(x)", "f(a).when(x)", ""},
      // A chained call that breaks off is given back; the file level meets its ".".
      {"f(a).x\nmodule b", "f(a) | module b", "unexpected `.`; expected `import`, `module`, `property` @4..5"},
      {"f(a)(b)\nmodule c", "f(a) | module c",
       "unexpected `(`; expected `import`, `module`, `property` @4..5"},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

TEST(StatementGrammar, Spans) {
  ParsedFile file = parse("f(usecase::Foo, Order.status, a < 1, x).when(y).then(z)");
  ASSERT_EQ(file.declarations.size(), 1u);
  const auto& stmt = std::get<Statement>(file.declarations[0].value);
  // The statement's span covers its chained calls: the argument list closes at 39, `.when(y)` adds
  // eight characters up to 47 and `.then(z)` eight more up to 55.
  EXPECT_EQ(stmt.span, (Span{0, 55}));
  ASSERT_EQ(stmt.args.size(), 4u);
  EXPECT_EQ(arg_span(stmt.args[0]), (Span{2, 14}));
  // The keyword before "::" is kept as a node kind, apart from the name.
  EXPECT_EQ(std::get<QRef>(stmt.args[0].value).kind_qualifier, NodeKind::UseCase);
  EXPECT_EQ(arg_span(stmt.args[1]), (Span{16, 28}));
  EXPECT_EQ(arg_span(stmt.args[2]), (Span{30, 35}));
  EXPECT_EQ(arg_span(stmt.args[3]), (Span{37, 38}));
  ASSERT_EQ(stmt.calls.size(), 2u);
  // Starts at the "." and ends past the ")", so neighbouring calls touch without a gap.
  EXPECT_EQ(stmt.calls[0].span, (Span{39, 47}));
  EXPECT_EQ(stmt.calls[1].span, (Span{47, 55}));
  EXPECT_EQ(testing::declaration_spans("performs()"), "0..10");
}

// Each statement stands alone in its file, so the reported error is the
// furthest failure of the statement.
TEST(StatementGrammar, ArgumentErrors) {
  // Where the error lands depends on whether some form succeeded. In `f(a -> state)` the
  // transition fails at `state`, but the path `a` then wins, that deeper failure is dropped, and
  // the "->" at 4 is reported. In `f(1:X)` no form succeeds, so the furthest failure, at `X`,
  // stands. In `f(a.)` the path succeeds, yet the failure after its dot stays pending and lies
  // furthest. `f(entity)` gets as far as wanting "::", whereas `property` is no element keyword
  // and fails at once.
  const ParseCase cases[] = {
      {"f(", "", "unexpected end of input; expected `)`, `now` @2..3"},
      {"f(SomeActor SomeBuc)", "", "unexpected `SomeBuc`; expected `)`, `,`, `.` @12..19"},
      {"f(stock == \"x\")", "", "unexpected `==`; expected `)`, `,`, `.` @8..10"},
      {"f(a -> state)", "", "unexpected `->`; expected `)`, `,`, `.` @4..6"},
      {"f(a.)", "", "unexpected `)`; expected something else @4..5"},
      {"f(entity)", "", "unexpected `)`; expected `::` @8..9"},
      {"f(1)", "", "unexpected `)`; expected `:` @3..4"},
      {"f(2)", "", "unexpected `)`; expected something else @3..4"},
      {"f(now)", "", "unexpected `)`; expected something else @5..6"},
      {"f(,)", "", "unexpected `,`; expected `)`, `now` @2..3"},
      {"f(()", "", "unexpected `(`; expected `)`, `now` @2..3"},
      {"f(not)", "", "unexpected `not`; expected `)`, `now` @2..5"},
      {"f(property)", "", "unexpected `property`; expected `)`, `now` @2..10"},
      {"f(Date)", "", "unexpected `Date`; expected `)`, `now` @2..6"},
      {"f(a,,)", "", "unexpected `,`; expected `)`, `now` @4..5"},
      {"f(a,", "", "unexpected end of input; expected `)`, `now` @4..5"},
      {"f(a", "", "unexpected end of input; expected `)`, `,`, `.` @3..4"},
      // Cardinalities.
      {"f(2:N)", "", "unexpected `:`; expected something else @3..4"},
      {"f(01:N)", "", "unexpected `:`; expected something else @4..5"},
      {"f(1:X)", "", "unexpected `X`; expected something else @4..5"},
      {"f(n:1)", "", "unexpected `:`; expected `)`, `,`, `.` @3..4"},
      {"f(N:1:M)", "", "unexpected `:`; expected `)`, `,` @5..6"},
      {"f(\"N\":1)", "", "unexpected `:`; expected `)`, `,` @5..6"},
      // Transitions.
      {"f(a -> b -> c)", "", "unexpected `->`; expected `)`, `,` @9..11"},
      {"f(Order.status -> x)", "", "unexpected `->`; expected `)`, `,`, `.` @15..17"},
      {"f(a -> b.c)", "", "unexpected `.`; expected `)`, `,` @8..9"},
      {"f(\"a\" -> b)", "", "unexpected `->`; expected `)`, `,` @6..8"},
      // References.
      {"f(usecase::Foo.x)", "", "unexpected `.`; expected `)`, `,` @14..15"},
      {"f(usecase::)", "", "unexpected `)`; expected something else @11..12"},
      {"f(property::X)", "", "unexpected `property`; expected `)`, `now` @2..10"},
      {"f(Order.Date)", "", "unexpected `Date`; expected something else @8..12"},
      {"f(Order.entity)", "", "unexpected `entity`; expected something else @8..14"},
      // A statement argument holds one comparison.
      {"f(a == 1 and b == 2)", "", "unexpected `and`; expected `)`, `,` @9..12"},
      {"f(not a == 1)", "", "unexpected `not`; expected `)`, `now` @2..5"},
      {"f((a == 1))", "", "unexpected `(`; expected `)`, `now` @2..3"},
      {"f(a < b < c)", "", "unexpected `<`; expected `)`, `,` @8..9"},
      {"f(a.b.c < 1)", "", "unexpected `<`; expected `)`, `,`, `.` @8..9"},
      {"invariant(Order, a == 1 and b == 2)", "", "unexpected `and`; expected `)`, `,` @24..27"},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

TEST(StatementGrammar, NamesMustBeIdentifiers) {
  // A keyword cannot name a statement. `a.b(c)` fails at its first dot, since a statement name has
  // one part; recovery then finds `b(c)`, which parses by itself, so the row expects a tree as
  // well as an error.
  const ParseCase cases[] = {
      {"entity(a)", "", "unexpected `(`; expected something else @6..7"},
      {"not(a)", "", "unexpected `not`; expected `import`, `module`, `property`, end of input @0..3"},
      {"a.b(c)", "b(c)", "unexpected `.`; expected `(` @1..2"},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

}  // namespace
}  // namespace trovlet
