/*
 * Checks temporal properties through whole-file parses, comparing the printed tree and the error
 * text. Valid rows cover the three formulas, labels and operators; failing rows also pin down what
 * recovery salvages from the rest of the property.
 */
#include "syntax/grammar/property_grammar.h"

#include <gtest/gtest.h>

#include "syntax/testing/parse_outcome.h"

namespace trovlet {
namespace {

using testing::ParseCase;

TEST(PropertyGrammar, Formulas) {
  // In `property always always(a == 1)` the first `always` is the id and the second the head,
  // which works because soft keywords are plain identifiers to the id rule. An empty label is
  // printed as "", so it is not confused with a missing one.
  const ParseCase cases[] = {
      {"property p always(a == 1)", "property p always(a == 1)", ""},
      {"property p always (a == 1 and b != 2)", "property p always(And(a == 1, b != 2))", ""},
      {"property p eventually(not (a == 1))", "property p eventually(Not(a == 1))", ""},
      {"property p \"Label\" leads_to(a == 1, b == 2 or c == 3)",
       "property p \"Label\" leads_to(a == 1, Or(b == 2, c == 3))", ""},
      {"property p \"L\"\n  always(a == 1)", "property p \"L\" always(a == 1)", ""},
      {"property p \"\" always(a == 1)", "property p \"\" always(a == 1)", ""},
      {"property always always(a == 1)", "property always always(a == 1)", ""},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
  // The span starts at the keyword after two spaces and ends just past ")": 39 characters from
  // offset 2 give 41, without the last space.
  EXPECT_EQ(testing::declaration_spans("  property p \"L\" leads_to(a == 1, b == 2) "), "2..41");
}

TEST(PropertyGrammar, Errors) {
  // A row can have both a tree and an error: the property is lost, yet its formula text is read
  // again as a statement. That reading is looser, so `leads_to(a == 1, b == 2,)` keeps two
  // arguments there although the formula rejects the trailing comma. `always(a == 1, b == 2)`
  // likewise fails as a formula at the comma at 24.
  const ParseCase cases[] = {
      // Recovery skips to the formula word, which parses as a statement.
      {"property p Always(a == 1)", "Always(Expr(a == 1))",
       "unexpected `Always`; expected `always`, `eventually`, `leads_to` @11..17"},
      {"property entity always(a == 1)", "always(Expr(a == 1))", "unexpected `entity`; expected something else @9..15"},
      {"property p \"a\" \"b\" always(a == 1)", "always(Expr(a == 1))",
       "unexpected `\"b\"`; expected `always`, `eventually`, `leads_to` @15..18"},
      {"property p x == 1", "", "unexpected `x`; expected `always`, `eventually`, `leads_to` @11..12"},
      {"property p always(a == 1", "", "unexpected end of input; expected `)`, `/\\`, `\\/`, `and`, `or` @24..25"},
      {"property p leads_to(a == 1)", "leads_to(Expr(a == 1))", "unexpected `)`; expected `,`, `/\\`, `\\/`, `and`, `or` @26..27"},
      {"property p leads_to(a == 1, b == 2,)", "leads_to(Expr(a == 1), Expr(b == 2))", "unexpected `,`; expected `)`, `/\\`, `\\/`, `and`, `or` @34..35"},
      {"property p always(a == 1, b == 2)", "always(Expr(a == 1), Expr(b == 2))", "unexpected `,`; expected `)`, `/\\`, `\\/`, `and`, `or` @24..25"},
      {"property p always", "", "unexpected end of input; expected `(` @17..18"},
      {"property", "", "unexpected end of input; expected something else @8..9"},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

}  // namespace
}  // namespace trovlet
