#include "emit/mermaid/mermaid_text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace trovlet {
namespace {

TEST(MermaidText, LabelForms) {
  struct Case {
    std::string_view text;
    std::string_view quote_escaped;
    std::string_view quoted_label;
    std::string_view description;
    std::string_view line;
    std::string_view sequence;
  };
  const Case cases[] = {
      {"", "", "\"\"", "", "", ""},
      {"Place order", "Place order", "\"Place order\"", "Place order", "Place order", "Place order"},
      {"say \"hi\"", "say #quot;hi#quot;", "\"say #quot;hi#quot;\"", "say #quot;hi#quot;", "say \"hi\"",
       "say \"hi\""},
      {"a (b) [c] {d} | e", "a (b) [c] {d} | e", "\"a (b) [c] {d} | e\"", "a (b) [c] {d} | e",
       "a (b) [c] {d} | e", "a (b) [c] {d} | e"},
      {"one\ntwo\r\nthree\rfour", "one\ntwo\r\nthree\rfour", "\"one\ntwo\r\nthree\rfour\"",
       "one<br/>two\r<br/>three\rfour", "one<br/>two<br/>three<br/>four", "one<br/>two<br/>three<br/>four"},
      {"a; b;", "a; b;", "\"a; b;\"", "a; b;", "a#59; b#59;", "a#59; b#59;"},
      {"C# #59;", "C# #59;", "\"C# #59;\"", "C# #59;", "C# #59#59;", "C#35; #35;59#59;"},
      {"\"\n;", "#quot;\n;", "\"#quot;\n;\"", "#quot;<br/>;", "\"<br/>#59;", "\"<br/>#59;"},
      {"über ✅", "über ✅", "\"über ✅\"", "über ✅", "über ✅", "über ✅"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(mermaid_quote_escaped(c.text), c.quote_escaped);
    EXPECT_EQ(mermaid_quoted_label(c.text), c.quoted_label);
    EXPECT_EQ(mermaid_description_text(c.text), c.description);
    EXPECT_EQ(mermaid_line_text(c.text), c.line);
    EXPECT_EQ(mermaid_sequence_text(c.text), c.sequence);
  }
}

TEST(MermaidText, KeywordsPerSyntax) {
  auto has = [](MermaidSyntax syntax, std::string_view word) {
    const ReservedWords keywords = mermaid_keywords(syntax);
    return std::find(keywords.words.begin(), keywords.words.end(), word) != keywords.words.end();
  };
  for (std::string_view word : {"end", "graph", "flowchart", "subgraph", "style", "class", "classDef", "linkStyle",
                                "click", "call"})
    EXPECT_TRUE(has(MermaidSyntax::Flowchart, word)) << word;
  EXPECT_FALSE(mermaid_keywords(MermaidSyntax::Flowchart).ignore_case);
  EXPECT_TRUE(has(MermaidSyntax::StateDiagram, "state"));
  EXPECT_TRUE(has(MermaidSyntax::SequenceDiagram, "participant"));
  EXPECT_TRUE(has(MermaidSyntax::ErDiagram, "erDiagram"));
  for (MermaidSyntax syntax : {MermaidSyntax::StateDiagram, MermaidSyntax::SequenceDiagram, MermaidSyntax::ErDiagram})
    EXPECT_TRUE(mermaid_keywords(syntax).ignore_case);
}

}  // namespace
}  // namespace trovlet
