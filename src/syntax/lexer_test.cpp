/*
 * Checks lex_source by flattening its result to one string and comparing that with a string
 * written out for each source text. The dump merges the token and error vectors by start offset,
 * so a case fixes the kinds, the byte offsets and the interleaving of both at once. Comments leave
 * no trace in that string, which is why a separate test reads their spans from the output itself.
 */
#include "syntax/lexer.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace trovlet::lexer_test {
namespace {

// Tokens as "Debug@start..end" and error spans as "!start..end", merged in
// source order.
std::string dump(std::string_view text) {
  LexOutput out = lex_source(text);
  std::vector<std::string> items;
  size_t t = 0, e = 0;
  while (t < out.tokens.size() || e < out.errors.size()) {
    // Both vectors are in source order and their spans do not overlap, so comparing the two front
    // starts is enough to merge them. For "@@pk" the token starts at 1 and the error at 0, so the
    // error goes first; then the errors are used up and the token follows. The check on t keeps
    // the token access in range when only errors are left.
    if (e == out.errors.size() || (t < out.tokens.size() && out.tokens[t].start < out.errors[e].start)) {
      const SpannedToken& tok = out.tokens[t++];
      items.push_back(fmt::format("{}@{}", token_debug(tok.token(text)), span_debug(tok.span())));
    } else {
      items.push_back("!" + span_debug(out.errors[e++]));
    }
  }
  return fmt::format("{}", fmt::join(items, " "));
}

struct Case {
  std::string_view text;
  std::string_view tokens;
};

// Words are read whole before the keyword lookup, so "modulex" is one identifier, while
// annotations match as prefixes and "@nullable" splits into AtNull@10..15 and an identifier at
// 15..19. A backslash escapes nothing in a string: the quote right after it closes the literal.
TEST(Lexer, Tokens) {
  const Case cases[] = {
      {"", ""},
      {" \t\r\n// line\n/* block */ ", ""},
      {"module import as", "Module@0..6 Import@7..13 As@14..16"},
      {"Module INT modulex module_ module1", "Ident(\"Module\")@0..6 Ident(\"INT\")@7..10 Ident(\"modulex\")@11..18 "
                                            "Ident(\"module_\")@19..26 Ident(\"module1\")@27..34"},
      {"actor.x", "Actor@0..5 Dot@5..6 Ident(\"x\")@6..7"},
      {"value_object valueobject ext_system", "ValueObject@0..12 ValueObject@13..24 Ident(\"ext_system\")@25..35"},
      {"Int String Money DateTime Date Bool Decimal Enum now",
       "TInt@0..3 TString@4..10 TMoney@11..16 TDateTime@17..25 TDate@26..30 TBool@31..35 TDecimal@36..43 "
       "TEnum@44..48 Now@49..52"},
      {"_x9 x_Y", "Ident(\"_x9\")@0..3 Ident(\"x_Y\")@4..7"},
      {"007 12ab 1.5", "IntLit(\"007\")@0..3 IntLit(\"12\")@4..6 Ident(\"ab\")@6..8 IntLit(\"1\")@9..10 Dot@10..11 "
                       "IntLit(\"5\")@11..12"},
      {"1module", "IntLit(\"1\")@0..1 Module@1..7"},
      {"\"a b\\\" x", "StringLit(\"a b\\\\\")@0..6 Ident(\"x\")@7..8"},
      {"\"l1\nl2\"", "StringLit(\"l1\\nl2\")@0..7"},
      {"\"/*\" a", "StringLit(\"/*\")@0..4 Ident(\"a\")@5..6"},
      {"// \"x\na", "Ident(\"a\")@6..7"},
      {"@pk @unique @index @check @null @default @label @soft_delete @history @tenant @derived",
       "AtPk@0..3 AtUnique@4..11 AtIndex@12..18 AtCheck@19..25 AtNull@26..31 AtDefault@32..40 AtLabel@41..47 "
       "AtSoftDelete@48..60 AtHistory@61..69 AtTenant@70..77 AtDerived@78..86"},
      {"@pkx @pk( @nullable", "AtPk@0..3 Ident(\"x\")@3..4 AtPk@5..8 LParen@8..9 AtNull@10..15 Ident(\"able\")@15..19"},
      {"{ } ( ) , :: : . -> <= >= == != < > \\/ /\\ ~",
       "LBrace@0..1 RBrace@2..3 LParen@4..5 RParen@6..7 Comma@8..9 ColonColon@10..12 Colon@13..14 Dot@15..16 "
       "Arrow@17..19 Le@20..22 Ge@23..25 EqEq@26..28 Ne@29..31 Lt@32..33 Gt@34..35 TlaOr@36..38 TlaAnd@39..41 "
       "TlaNot@42..43"},
      {":::", "ColonColon@0..2 Colon@2..3"},
      {"<<", "Lt@0..1 Lt@1..2"},
      {"/**/ x", "Ident(\"x\")@5..6"},
      {"/* ***/x", "Ident(\"x\")@7..8"},
  };
  // EXPECT lets the rest of the table run after a mismatch, and the streamed text tells which case
  // failed.
  for (const Case& c : cases) EXPECT_EQ(dump(c.text), c.tokens) << c.text;
}

TEST(Lexer, ErrorSpans) {
  // The byte-order mark before "actor" is a literal of its own because a hex escape takes in every
  // hex digit that follows, and the "a" would be read as part of it.
  const Case cases[] = {
      {"#", "!0..1"},
      {"##", "!0..1 !1..2"},
      {"; [ ] $ '", "!0..1 !2..3 !4..5 !6..7 !8..9"},
      {"\v\f", "!0..1 !1..2"},
      {"\xC2\xA0", "!0..2"},
      {"\xC3\xA9x", "!0..2 Ident(\"x\")@2..3"},
      {"\xF0\x9F\x98\x80", "!0..4"},
      {"module\xC3\xA9", "Module@0..6 !6..8"},
      {"===", "EqEq@0..2 !2..3"},
      {"= ! - \\ /", "!0..1 !2..3 !4..5 !6..7 !8..9"},
      {"-1", "!0..1 IntLit(\"1\")@1..2"},
      {"-->", "!0..1 Arrow@1..3"},
      {"@", "!0..1"},
      {"@@pk", "!0..1 AtPk@1..4"},
      {"@foo", "!0..1 Ident(\"foo\")@1..4"},
      {"@Pk", "!0..1 Ident(\"Pk\")@1..3"},
      {"\"abc", "!0..4"},
      {"\"\"\"", "StringLit(\"\")@0..2 !2..3"},
      // Block comments: no nesting, steps of one character or "*" plus one.
      {"/* a /* b */ c */", "Ident(\"c\")@13..14 !15..16 !16..17"},
      {"/***/", "!0..5"},
      {"/* **/", "!0..6"},
      {"/* a*", "!0..4 !4..5"},
      {"/**", "!0..2 !2..3"},
      {"/* a**", "!0..6"},
      {"x /* never", "Ident(\"x\")@0..1 !2..10"},
      // A byte-order mark is passed over at the start of the text only.
      {"\xEF\xBB\xBF" "actor", "Actor@3..8"},
      {"\xEF\xBB\xBF", ""},
      {"a\xEF\xBB\xBF", "Ident(\"a\")@0..1 !1..4"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF", "!3..6"},
  };
  for (const Case& c : cases) EXPECT_EQ(dump(c.text), c.tokens) << c.text;
}

TEST(Lexer, RecordsComments) {
  LexOutput out = lex_source("a // one\n/* two */ b // end");
  // Stops the test on a wrong count, since the lines below index the vector.
  ASSERT_EQ(out.comments.size(), 3u);
  // A line comment ends before its newline: the newline is byte 8, so the block comment starts at
  // 9.
  EXPECT_EQ(out.comments[0], (Span{2, 8}));
  EXPECT_EQ(out.comments[1], (Span{9, 18}));
  EXPECT_EQ(out.comments[2], (Span{21, 27}));
  // An unterminated comment is reported as an error span instead.
  EXPECT_TRUE(lex_source("/* open").comments.empty());
}

}  // namespace
}  // namespace trovlet::lexer_test
