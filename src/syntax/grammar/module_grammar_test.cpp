/*
 * Checks the module and import rules by parsing small whole files. Table rows give a source, the
 * declarations expected from it joined by " | ", and the expected error text, empty when there is
 * none. Separate checks compare source offsets, which are half-open.
 */
#include "syntax/grammar/module_grammar.h"

#include <gtest/gtest.h>

#include "syntax/testing/parse_outcome.h"

namespace trovlet {
namespace {

using testing::ParseCase;

TEST(ModuleGrammar, ModuleDeclarations) {
  // Keywords such as `entity` are legal path segments, while `as` is not. A keyword segment comes
  // back in its token's own spelling, so `value_object` prints as `valueobject`. An error at the
  // end of input spans one place past the text, 6..7 for the six characters of `module`.
  const ParseCase cases[] = {
      {"module shop", "module shop", ""},
      {"module shop.orders.eu", "module shop.orders.eu", ""},
      {"module Shop", "module Shop", ""},
      {"module entity.state", "module entity.state", ""},
      {"module a.actor.property.value_object", "module a.actor.property.valueobject", ""},
      {"module a module b", "module a | module b", ""},
      {"module", "", "unexpected end of input; expected something else @6..7"},
      {"module 42", "", "unexpected `42`; expected something else @7..9"},
      {"module as", "", "unexpected `as`; expected something else @7..9"},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
  EXPECT_EQ(testing::declaration_spans("module a.b"), "0..10");
}

TEST(ModuleGrammar, Imports) {
  // Spaces around the dots do not matter, and a trailing comma leaves no trace in the tree.
  // `always` and `leads_to` serve as import names because they are ordinary identifiers.
  const ParseCase cases[] = {
      {"import a", "import a", ""},
      {"import a.b.c", "import a.b.c", ""},
      {"import actor.property.usagescene", "import actor.property.usagescene", ""},
      {"import a.b as m", "import a.b as m", ""},
      {"import a.b.{x, y as z}", "import a.b.{x, y as z}", ""},
      {"import a.{x,}", "import a.{x}", ""},
      {"import a.{}", "import a.{}", ""},
      {"import a . b . { x }", "import a.b.{x}", ""},
      {"import a.b", "import a.b", ""},
      {"import always.{always as leads_to}", "import always.{always as leads_to}", ""},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

TEST(ModuleGrammar, ImportSpans) {
  ParsedFile file = parse("import a.b.{x, y as z} import c as d import e");
  ASSERT_EQ(file.declarations.size(), 3u);
  const auto& names = std::get<ImportTarget::Names>(file.declarations[0].import()->target.value);
  ASSERT_EQ(names.names.size(), 2u);
  // `x` stands at offset 12. The second entry runs from `y` at 15 through its alias `z` at 20, so
  // its span ends at 21.
  EXPECT_EQ(names.names[0].span, (Span{12, 13}));
  EXPECT_FALSE(names.names[0].alias);
  EXPECT_EQ(names.names[1].span, (Span{15, 21}));
  EXPECT_EQ(names.names[1].alias, "z");
  EXPECT_EQ(testing::declaration_spans(file.source), "0..22 23..36 37..45");
}

TEST(ModuleGrammar, MalformedImportTargetsLeaveAWholeImport) {
  // With another import following, the broken target is dropped and the error names the token
  // where the target began: the "." at 8, or the "as" at 9. In `import a as b as c` the first
  // alias is good, so the second "as" at 14 is the stray token.
  const ParseCase cases[] = {
      {"import a.{,}\nimport b", "import a | import b",
       "unexpected `.`; expected `import`, `module`, `property` @8..9"},
      {"import a.{, x}\nimport b", "import a | import b",
       "unexpected `.`; expected `import`, `module`, `property` @8..9"},
      {"import a.{x,,}\nimport b", "import a | import b",
       "unexpected `.`; expected `import`, `module`, `property` @8..9"},
      {"import a.{x y}\nimport b", "import a | import b",
       "unexpected `.`; expected `import`, `module`, `property` @8..9"},
      {"import a.{actor}\nimport b", "import a | import b",
       "unexpected `.`; expected `import`, `module`, `property` @8..9"},
      {"import a.{x as state}\nimport b", "import a | import b",
       "unexpected `.`; expected `import`, `module`, `property` @8..9"},
      {"import a as b as c\nimport d", "import a as b | import d",
       "unexpected `as`; expected `import`, `module`, `property` @14..16"},
      {"import a as property\nimport b", "import a | import b",
       "unexpected `as`; expected `import`, `module`, `property` @9..11"},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

TEST(ModuleGrammar, ImportErrorsWhenTheFileFails) {
  // With no declaration after it, the same `import a.{x y}` yields nothing and reports the deeper
  // failure at `y`, offset 12, in place of the "." at 8. In the last row `actor` joins the path,
  // so `x` is read as the name of a statement and the string stands where its "(" should be.
  const ParseCase cases[] = {
      // The pending failure inside the brace list lies furthest.
      {"import a.{x y}", "", "unexpected `y`; expected `,`, `as`, `}` @12..13"},
      {"import a.{x as 5}", "", "unexpected `5`; expected something else @15..16"},
      {"import a as", "", "unexpected end of input; expected something else @11..12"},
      {"import module.x", "", "unexpected `module`; expected something else @7..13"},
      {"import as.x", "", "unexpected `as`; expected something else @7..9"},
      {"import 1", "", "unexpected `1`; expected something else @7..8"},
      // A keyword after the last "." is a path segment.
      {"import a.\nactor x \"X\"", "", "unexpected `\"X\"`; expected `(` @18..21"},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

}  // namespace
}  // namespace trovlet
