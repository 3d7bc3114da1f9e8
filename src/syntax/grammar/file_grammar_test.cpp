#include "syntax/grammar/file_grammar.h"

#include <gtest/gtest.h>

#include "syntax/testing/parse_outcome.h"

namespace trovlet {
namespace {

using testing::ParseCase;

TEST(FileGrammar, RecoversAfterABadDeclaration) {
  const ParseCase cases[] = {
      // The failed attempt's expected set unites what the five kinds accept.
      {"module a\nactor b \"B\"\n) )\nactor c \"C\"", "module a | actor b \"B\" | actor c \"C\"",
       "unexpected `)`; expected `import`, `module`, `property` @21..22"},
      // Two bad lines in a row are one stretch and one error.
      {"module a\n) )\n( (\nmodule b", "module a | module b",
       "unexpected `)`; expected `import`, `module`, `property` @9..10"},
      // Each stretch reports where its first attempt got furthest.
      {"module a\nbad1 x\nmodule b\nbad2 y\nmodule c", "module a | module b | module c",
       "unexpected `x`; expected `(` @14..15 | unexpected `y`; expected `(` @30..31"},
      // A bad stretch that holds a complete statement.
      {"actor \"A\" x(y)", "x(y)", "unexpected `\"A\"`; expected something else @6..9"},
      {"f(a).x\nmodule b", "f(a) | module b", "unexpected `.`; expected `import`, `module`, `property` @4..5"},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

TEST(FileGrammar, UnrecoverableLastStretchDropsEveryDeclaration) {
  const ParseCase cases[] = {
      {"module a\nfoo", "", "unexpected end of input; expected `(` @12..13"},
      {"module a\nbad1 x\nmodule b\nfoo", "",
       "unexpected `x`; expected `(` @14..15 | unexpected end of input; expected `(` @28..29"},
      // Failing at its first token, the final error also expects the end of input.
      {"import a.{x} as y", "", "unexpected `as`; expected `import`, `module`, `property`, end of input @13..15"},
      // The module's path could have gone on with ".".
      {"module a\n)", "", "unexpected `)`; expected `.`, `import`, `module`, `property`, end of input @9..10"},
      // A pending failure of an earlier declaration that lies further wins.
      {"module a.import", "", "unexpected `import`; expected something else @9..15"},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

TEST(FileGrammar, SoftKeywordsStayNames) {
  const ParseCase cases[] = {
      {"actor description \"D\"", "actor description \"D\"", ""},
      {"always(a)", "always(a)", ""},
      {"always(a == 1)", "always(Expr(a == 1))", ""},
      {"leads_to(x).eventually(y)", "leads_to(x).eventually(y)", ""},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

TEST(FileGrammar, DeclarationSpans) {
  EXPECT_EQ(testing::declaration_spans("module a.b\nimport c as d\nactor x \"X\"\nf(x)\nproperty p always(a == 1)"),
            "0..10 11..24 25..36 37..41 42..67");
}

}  // namespace
}  // namespace trovlet
