/*
 * Checks the keyword lookup, the match between element keywords and node kinds, and the two
 * written forms of a token. The first test walks the node kinds rather than a list of its own, so
 * it covers a kind as soon as kAllNodeKinds holds it; the others use literal examples.
 */
#include "syntax/token.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(Token, ElementKeywordsFollowNodeKindOrder) {
  for (NodeKind kind : kAllNodeKinds) {
    std::optional<TokenKind> token = keyword_kind(node_kind_word(kind));
    // Stops the test here on a missing keyword, since the lines below dereference the optional.
    ASSERT_TRUE(token) << node_kind_word(kind);
    EXPECT_TRUE(is_element_keyword(*token));
    EXPECT_EQ(element_keyword_node_kind(*token), kind);
    EXPECT_EQ(token_kind_name(*token), node_kind_variant_name(kind));
  }
  EXPECT_FALSE(is_element_keyword(TokenKind::Property));
  EXPECT_FALSE(is_element_keyword(TokenKind::As));
}

TEST(Token, KeywordForms) {
  EXPECT_EQ(keyword_kind("value_object"), TokenKind::ValueObject);
  EXPECT_EQ(keyword_kind("valueobject"), TokenKind::ValueObject);
  EXPECT_EQ(keyword_kind("DateTime"), TokenKind::TDateTime);
  EXPECT_EQ(keyword_kind("now"), TokenKind::Now);
  // Among these are a keyword in another case and one with a letter added. `@pk` and `->` start
  // with neither a letter nor an underscore, so the keyword table cannot hold them.
  for (const char* word : {"Module", "INT", "ext_system", "use_case", "usage_scene", "domainobject", "Integer",
                           "Boolean", "true", "false", "always", "modulex", "@pk", "->"})
    EXPECT_FALSE(keyword_kind(word)) << word;
}

TEST(Token, DisplayAndDebugForms) {
  struct Case {
    Token token;
    const char* display;
    const char* debug;
  };
  // A null display skips that check. The text with a zero byte needs its length, for a C string
  // would end at `a`.
  const Case cases[] = {
      {{TokenKind::ColonColon, ""}, "::", "ColonColon"},
      {{TokenKind::AtSoftDelete, ""}, "@soft_delete", "AtSoftDelete"},
      {{TokenKind::TDateTime, ""}, "DateTime", "TDateTime"},
      {{TokenKind::TlaAnd, ""}, "/\\", "TlaAnd"},
      {{TokenKind::ValueObject, ""}, "valueobject", "ValueObject"},
      {{TokenKind::Ident, "Module"}, "Module", "Ident(\"Module\")"},
      {{TokenKind::IntLit, "007"}, "007", "IntLit(\"007\")"},
      {{TokenKind::StringLit, "a\\b"}, "\"a\\b\"", "StringLit(\"a\\\\b\")"},
      {{TokenKind::StringLit, "say \"x\""}, "\"say \"x\"\"", "StringLit(\"say \\\"x\\\"\")"},
      {{TokenKind::StringLit, "l1\nl2\t\r"}, "\"l1\nl2\t\r\"", "StringLit(\"l1\\nl2\\t\\r\")"},
      {{TokenKind::StringLit, std::string("a\0b", 3)}, nullptr, "StringLit(\"a\\0b\")"},
      {{TokenKind::StringLit, "caf\xC3\xA9 e\xCC\x81 \x01"}, nullptr, "StringLit(\"caf\xC3\xA9 e\\u{301} \\u{1}\")"},
  };
  for (const Case& c : cases) {
    if (c.display) {
      EXPECT_EQ(token_display(c.token), c.display);
    }
    EXPECT_EQ(token_debug(c.token), c.debug);
  }
}

}  // namespace
}  // namespace trovlet
