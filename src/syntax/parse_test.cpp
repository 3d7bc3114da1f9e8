#include "syntax/parse.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "syntax/ast/outline.h"

#include "syntax/testing/parse_outcome.h"

namespace trovlet {
namespace {

using testing::ParseCase;

TEST(Parse, FilesWithoutDeclarations) {
  const ParseCase cases[] = {
      {"", "", ""},
      {"// only\n/* comments */", "", ""},
      {"#", "", "unexpected character(s) `#` @0..1"},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

TEST(Parse, KeepsSourceAndComments) {
  ParsedFile file = parse("  module a.b // c");
  ASSERT_EQ(file.declarations.size(), 1u);
  EXPECT_EQ(file.declarations[0].span(), (Span{2, 12}));
  EXPECT_EQ(file.source, "  module a.b // c");
  ASSERT_EQ(file.comments.size(), 1u);
  EXPECT_EQ(file.comments[0], (Span{13, 17}));
}

// The tree's names are views of the file's text: moving the file, as a
// growing vector of files does, must leave them readable. Short texts matter
// most, for a short string keeps its characters inside itself.
TEST(Parse, NamesStayValidWhenTheFileMoves) {
  std::vector<ParsedFile> files;
  for (int i = 0; i < 16; ++i) files.push_back(parse("r(a, b.c)"));
  for (const ParsedFile& file : files) {
    ASSERT_EQ(file.declarations.size(), 1u);
    EXPECT_EQ(declaration_outline(file.declarations[0]), "r(a, b.c)");
  }
  static_assert(!std::is_copy_constructible_v<ParsedFile>);
}

TEST(Parse, LexerErrorsComeAfterParseErrors) {
  const ParseCase cases[] = {
      {"# module", "", "unexpected end of input; expected something else @8..9 | unexpected character(s) `#` @0..1"},
      // A character that forms no token does not disturb the declaration around it.
      {"module a.$b", "module a.b", "unexpected character(s) `$` @9..10"},
      {"performs(a, \xC3\xA9 b)", "performs(a, b)", "unexpected character(s) `\xC3\xA9` @12..14"},
  };
  for (const ParseCase& c : cases) EXPECT_PARSE(c);
}

}  // namespace
}  // namespace trovlet
