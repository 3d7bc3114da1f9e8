#include "syntax/parse.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "syntax/ast/outline.h"

namespace trovlet {
namespace {

// A parse written down as text: one outline per declaration, and one
// "message @start..end" per error, each list joined with " | ".
struct Outcome {
  std::string declarations;
  std::string errors;
};

Outcome outcome_of(std::string_view text) {
  ParsedFile file = parse(text);
  std::vector<std::string> decls, errors;
  for (const Declaration& d : file.declarations) decls.push_back(declaration_outline(d));
  for (const ParseError& e : file.errors)
    errors.push_back(fmt::format("{} @{}", render_parse_error(e), span_debug(e.span)));
  return {fmt::format("{}", fmt::join(decls, " | ")), fmt::format("{}", fmt::join(errors, " | "))};
}

struct Case {
  std::string_view text;
  std::string_view declarations;
  std::string_view errors;
};

void check(const Case& c) {
  Outcome got = outcome_of(c.text);
  EXPECT_EQ(got.declarations, c.declarations) << c.text;
  EXPECT_EQ(got.errors, c.errors) << c.text;
}

TEST(Parse, FilesWithoutDeclarations) {
  const Case cases[] = {
      {"", "", ""},
      {"// only\n/* comments */", "", ""},
      {"#", "", "unexpected character(s) `#` @0..1"},
  };
  for (const Case& c : cases) check(c);
}

TEST(Parse, ModuleDeclarations) {
  const Case cases[] = {
      {"module shop", "module shop", ""},
      {"module shop.orders.eu", "module shop.orders.eu", ""},
      {"module Shop", "module Shop", ""},
      {"module entity.state", "module entity.state", ""},
      {"module a.actor.property.value_object", "module a.actor.property.valueobject", ""},
      {"module a module b", "module a | module b", ""},
      {"module", "", "unexpected end of input; expected something else @6..7"},
      {"module 42", "", "unexpected `42`; expected something else @7..9"},
  };
  for (const Case& c : cases) check(c);
}

TEST(Parse, ModuleSpan) {
  ParsedFile file = parse("  module a.b // c");
  ASSERT_EQ(file.declarations.size(), 1u);
  EXPECT_EQ(file.declarations[0].span(), (Span{2, 12}));
  EXPECT_EQ(file.source, "  module a.b // c");
  ASSERT_EQ(file.comments.size(), 1u);
  EXPECT_EQ(file.comments[0], (Span{13, 17}));
}

TEST(Parse, ParseErrorsComeBeforeLexerErrors) {
  check({"# module", "", "unexpected end of input; expected something else @8..9 | unexpected character(s) `#` @0..1"});
}

TEST(Parse, CharacterThatFormsNoTokenDoesNotDisturbADeclaration) {
  check({"module a.$b", "module a.b", "unexpected character(s) `$` @9..10"});
}

}  // namespace
}  // namespace trovlet
