#include "emit/mermaid/mermaid_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace trovlet {
namespace {

TEST(MermaidText, LabelForms) {
  struct Case {
    std::string_view text;
    std::string_view quote_escaped;
    std::string_view description;
    std::string_view state_label;
    std::string_view line;
    std::string_view sequence;
  };
  const Case cases[] = {
      {"", "", "", "", "", ""},
      {"Place order", "Place order", "Place order", "Place order", "Place order", "Place order"},
      {"say \"hi\"", "say #quot;hi#quot;", "say #quot;hi#quot;", "say #quot;hi#quot;", "say \"hi\"", "say \"hi\""},
      {"a (b) [c] {d} | e", "a (b) [c] {d} | e", "a (b) [c] {d} | e", "a (b) [c] {d} | e", "a (b) [c] {d} | e",
       "a (b) [c] {d} | e"},
      {"one\ntwo\r\nthree\rfour", "one\ntwo\r\nthree\rfour", "one<br/>two<br/>three\rfour",
       "one\ntwo\r\nthree\rfour", "one<br/>two<br/>three<br/>four", "one<br/>two<br/>three<br/>four"},
      {"a; b;", "a; b;", "a; b;", "a; b;", "a#59; b#59;", "a#59; b#59;"},
      {"\"\n;", "#quot;\n;", "#quot;<br/>;", "#quot;\n;", "\"<br/>#59;", "\"<br/>#59;"},
      {"über ✅", "über ✅", "über ✅", "über ✅", "über ✅", "über ✅"},
      // Entity texts show as written.
      {"C# #59; #quot;", "C#35; #35;59; #35;quot;", "C#35; #35;59; #35;quot;", "C#35; #35;59; #35;quot;",
       "C#35; #35;59#59; #35;quot#59;", "C#35; #35;59#59; #35;quot#59;"},
      {"&amp; &lt;", "#38;amp; #38;lt;", "#38;amp; #38;lt;", "#38;amp; #38;lt;", "#38;amp#59; #38;lt#59;",
       "#38;amp#59; #38;lt#59;"},
      // A directive, HTML, a markdown string, a formula, an icon, a break.
      {"%%{init: {'theme':'dark'}}%%", "#37;#37;{init: {'theme'#58;'dark'}}#37;#37;",
       "#37;#37;{init: {'theme'#58;'dark'}}#37;#37;", "#37;#37;{init: {'theme'#58;'dark'}}#37;#37;",
       "#37;#37;{init: {'theme'#58;'dark'}}#37;#37;", "#37;#37;{init: {'theme'#58;'dark'}}#37;#37;"},
      {"<img src=x> <b>", "#60;img src=x#62; #60;b#62;", "#60;img src=x#62; #60;b#62;", "#60;img src=x#62; #60;b#62;",
       "#60;img src=x#62; #60;b#62;", "#60;img src=x#62; #60;b#62;"},
      // An HTML label reads "$$" and "fa:fa-" after its codes: a span parts
      // them there, or a code where the label is markdown (a state's), in
      // which a tag would have the codes decoded before the markdown is
      // read; the sequence diagram reads neither.
      {"`m` $$x$$ $5 fa:fa-car fab:fa-x a:b \\n",
       "#96;m#96; $<span></span>$x$<span></span>$ $5 fa:<span></span>fa-car fab:<span></span>fa-x a:b #92;<span></span>n",
       "#96;m#96; $<span></span>$x$<span></span>$ $5 fa:<span></span>fa-car fab:<span></span>fa-x a:b #92;<span></span>n",
       "#96;m#96; #36;#36;x#36;#36; $5 fa#58;fa-car fab#58;fa-x a:b #92;n",
       "#96;m#96; $<span></span>$x$<span></span>$ $5 fa:<span></span>fa-car fab:<span></span>fa-x a:b #92;<span></span>n",
       "#96;m#96; #36;#36;x#36;#36; $5 fa:fa-car fab:fa-x a:b #92;n"},
      // A ':' running up to a code: "style ...:...#...;" would lose its ";".
      {"lifestyle: a:#1 b:c d:_e_", "lifestyle: a#58;#35;1 b:c d:_e_", "lifestyle: a#58;#35;1 b:c d:_e_",
       "lifestyle: a#58;#35;1 b:c d#58;#95;e#95;", "lifestyle: a#58;#35;1 b:c d#58;#95;e#95;",
       "lifestyle: a#58;#35;1 b:c d:_e_"},
      // Markdown emphasis, read by the state diagram only; a word's own
      // underscores are none.
      {"**b** _i_ snake_case __x a_", "**b** _i_ snake_case __x a_", "**b** _i_ snake_case __x a_",
       "#42;#42;b#42;#42; #95;i#95; snake_case #95;#95;x a#95;",
       "#42;#42;b#42;#42; #95;i#95; snake_case #95;#95;x a#95;", "**b** _i_ snake_case __x a_"},
      // A line holding "direction" and a direction is a direction statement
      // (outside the sequence diagram); a transition's label may end with
      // "direction", the next line's start following it.
      {"go direction  LR, Direction\ntb, direction", "go directio#110;  LR, Directio#110;\ntb, direction",
       "go directio#110;  LR, Directio#110;<br/>tb, direction", "go directio#110;  LR, Directio#110;\ntb, direction",
       "go directio#110;  LR, Directio#110;<br/>tb, directio#110;", "go direction  LR, Direction<br/>tb, direction"},
      {"direction x, DIRECTION bt", "direction x, DIRECTIO#78; bt", "direction x, DIRECTIO#78; bt",
       "direction x, DIRECTIO#78; bt", "direction x, DIRECTIO#78; bt", "direction x, DIRECTION bt"},
      {"direction\u3000TD direction\tRLx directionTB", "directio#110;\u3000TD directio#110;\tRLx directionTB",
       "directio#110;\u3000TD directio#110;\tRLx directionTB", "directio#110;\u3000TD directio#110;\tRLx directionTB",
       "directio#110;\u3000TD directio#110;\tRLx directionTB", "direction\u3000TD direction\tRLx directionTB"},
      // "::" ends a state transition's label.
      {"a :: b:::c", "a :: b:::c", "a :: b:::c", "a :: b:::c", "a #58;#58; b#58;#58;#58;c", "a :: b:::c"},
      // What no SVG may hold: controls as their pictures, U+FFFE and U+FFFF
      // as U+FFFD.
      {std::string_view("a\0b\x01\x7f\uFFFE", 8), "a\u2400b\u2401\x7f\uFFFD", "a\u2400b\u2401\x7f\uFFFD",
       "a\u2400b\u2401\x7f\uFFFD", "a\u2400b\u2401\x7f\uFFFD", "a\u2400b\u2401\x7f\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(mermaid_quote_escaped(c.text), c.quote_escaped);
    EXPECT_EQ(mermaid_quoted_label(c.text), "\"" + std::string(c.quote_escaped) + "\"");
    EXPECT_EQ(mermaid_description_text(c.text), c.description);
    EXPECT_EQ(mermaid_state_label(c.text), c.state_label);
    EXPECT_EQ(mermaid_line_text(c.text), c.line);
    EXPECT_EQ(mermaid_sequence_text(c.text), c.sequence);
  }
}

// Of several loops of a node Mermaid draws the last alone: they are drawn
// as one, with every label.
TEST(MermaidText, LoopsOfANodeJoined) {
  MermaidLoops loops;
  loops.add("a", "x");
  loops.add("b", "y");
  loops.add("a", "z");
  EXPECT_EQ(loops.count("a"), 2u);
  EXPECT_EQ(loops.count("b"), 1u);
  EXPECT_EQ(loops.count("c"), 0u);
  EXPECT_EQ(loops.take("a"), "x<br/>z");
  EXPECT_EQ(loops.take("a"), std::nullopt);
  EXPECT_EQ(loops.take("b", ", "), "y");
  EXPECT_EQ(loops.take("c"), std::nullopt);
}

// Markdown emphasis of an identifier, which the ER diagram would draw.
TEST(MermaidText, NamesReadAsEmphasis) {
  for (std::string_view name : {"_a_", "__proto__", "_x_y_", "__a_"}) EXPECT_TRUE(mermaid_reads_as_emphasis(name)) << name;
  for (std::string_view name : {"a_b_c", "__proto", "x__", "_", "__", "___", "a__b__"})
    EXPECT_FALSE(mermaid_reads_as_emphasis(name)) << name;
}

TEST(MermaidText, KeywordsPerSyntax) {
  auto has = [](MermaidSyntax syntax, std::string_view word) {
    const ReservedWords keywords = mermaid_keywords(syntax);
    return std::find(keywords.words.begin(), keywords.words.end(), word) != keywords.words.end();
  };
  for (std::string_view word : {"accDescr", "end", "graph", "flowchart", "subgraph", "style", "class", "classDef", "linkStyle",
                                "click", "call", "_self", "_blank", "_parent", "_top"})
    EXPECT_TRUE(has(MermaidSyntax::Flowchart, word)) << word;
  EXPECT_FALSE(mermaid_keywords(MermaidSyntax::Flowchart).ignore_case);
  EXPECT_TRUE(has(MermaidSyntax::StateDiagram, "state"));
  EXPECT_TRUE(has(MermaidSyntax::SequenceDiagram, "participant"));
  EXPECT_TRUE(has(MermaidSyntax::ErDiagram, "erDiagram"));
  for (MermaidSyntax syntax : {MermaidSyntax::StateDiagram, MermaidSyntax::SequenceDiagram, MermaidSyntax::ErDiagram})
    EXPECT_TRUE(mermaid_keywords(syntax).ignore_case);
}

TEST(MermaidText, ObjectPrototypeNamesTakenInTheirCaseWhereTheRendererKeepsNodesByName) {
  const std::array<std::string_view, 4> names = {"constructor", "__proto__", "toString", "hasOwnProperty"};
  for (MermaidSyntax syntax : {MermaidSyntax::Flowchart, MermaidSyntax::StateDiagram}) {
    const ReservedWords keywords = mermaid_keywords(syntax);
    for (std::string_view name : names)
      EXPECT_NE(std::find(keywords.exact_words.begin(), keywords.exact_words.end(), name), keywords.exact_words.end())
          << name;
  }
  // The sequence and ER renderers draw such names.
  for (MermaidSyntax syntax : {MermaidSyntax::SequenceDiagram, MermaidSyntax::ErDiagram})
    EXPECT_TRUE(mermaid_keywords(syntax).exact_words.empty());
}

}  // namespace
}  // namespace trovlet
