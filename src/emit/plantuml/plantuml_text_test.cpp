#include "emit/plantuml/plantuml_text.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(PlantUmlText, LabelEscapes) {
  EXPECT_EQ(escape_plantuml_label("say \"hi\"\n\\n"), "say \\\"hi\\\"\n\\n");
  EXPECT_EQ(plantuml_line_text("Place\norder\r\nnow\rhere\n\n"), "Place\\norder\\nnow\\nhere\\n\\n");
  EXPECT_EQ(plantuml_alias("actor", "Sales Rep"), "actor__Sales_Rep");
  EXPECT_EQ(plantuml_alias("input", ""), "input__");
}

struct Escaped {
  std::string_view text;
  std::string_view written;
};

// What PlantUML would evaluate, fetch, follow or format in a text on one
// line.
TEST(PlantUmlText, LineTextsEvaluateNothing) {
  const Escaped cases[] = {
      {"Alice %getenv('SECRET')", "Alice <U+0025>getenv('SECRET')"},
      {"100% %", "100<U+0025> <U+0025>"},
      {"<img:http://127.0.0.1/x.png>", "<U+003C>img:http:<U+002F>/127.0.0.1/x.png>"},
      {"<U+0041> <b>bold</b> <&star>", "<U+003C>U+0041> <U+003C>b>bold<U+003C>/b> <U+003C>&star>"},
      {"a < b, a<", "a < b, a<"},
      {"[[http://h link]] [x] [[[y]]", "<U+005B>[http:<U+002F>/h link]] [x] <U+005B><U+005B>[y]]"},
      {"&#37; & co", "<U+0026>#37; & co"},
      // Creole: doubled marks, the escape "~", PlantUML's backslash escapes,
      // a line that starts a heading, a rule or a table.
      {"**b** //i// --s-- ~~w~~ ~x ***", "<U+002A>*b<U+002A>* <U+002F>/i<U+002F>/ <U+002D>-s<U+002D>- "
                                      "<U+007E><U+007E>w<U+007E><U+007E> <U+007E>x <U+002A><U+002A>*"},
      // Underlining too: the class, sequence, state and event-flow diagrams
      // read it in labels.
      {"a__b__", "a<U+005F>_b<U+005F>_"},
      // A comment's start: a line that ends "'/" loses all from its last
      // "/'" on, whatever stands before the text.
      {"a/'/", "a<U+002F>'/"},
      {"x /' y '/ //' '/", "x <U+002F>' y '/ <U+002F><U+002F>' '/"},
      {"a/b 'c' /", "a/b 'c' /"},
      // Every backslash: PlantUML reads it as an escape, differently in
      // each place.
      {"\\n \\t \\l \\r \\\\ \\x \\\"", "<U+005C>n <U+005C>t <U+005C>l <U+005C>r <U+005C><U+005C> <U+005C>x <U+005C>\""},
      {"= head\n|a|b|\n== rule ==\na == b | c", "<U+003D> head\\n<U+007C>a|b|\\n<U+003D>= rule ==\\na == b | c"},
      {"a - b, a * b, 50% off~", "a - b, a * b, 50<U+0025> off~"},
      // A line of the text starts a list, a heading or a rule as a note's
      // does.
      {"# one\n* two\n..\n#3 a#b", "<U+0023> one\\n<U+002A> two\\n<U+002E>.\\n<U+0023>3 a#b"},
      // A line that starts "{{" embeds a diagram, drawn into the label.
      {"{{\nA -> B\n}}\n  {{json\na {{ b\n}} {{", "<U+007B>{\\nA -> B\\n}}\\n  <U+007B>{json\\na {{ b\\n}} {{"},
      // NEL, LS and PS break the line too; PlantUML refuses a line holding
      // one. A backslash before one ends a line.
      {"a\u0085b\u2028c\u2029d", "a\\nb\\nc\\nd"},
      {"x\\\u2028y", "x<U+005C>\\ny"},
      // Quotes the sequence and state diagrams read as double quotes.
      {"\u201Ca\u201D \u00ABb\u00BB \u2018c\u2019", "<U+201C>a<U+201D> <U+00AB>b<U+00BB> \u2018c\u2019"},
      // An en dash PlantUML reads as a hyphen: two strike the text out.
      {"a \u2013\u2013 b \u2014", "a <U+2013><U+2013> b \u2014"},
      // What no SVG may hold: controls as their pictures, U+FFFE, U+FFFF and
      // what PlantUML writes as no UTF-8 (U+100000 on) as U+FFFD.
      {std::string_view("a\0b\x01\x1b[1m\x0b\x0c\x7f", 11),
       "a\u2400b\u2401\u241B[1m\u240B\u240C<U+007F>"},
      // What nobody sees: tabs, C1 controls, format characters and
      // separators but the space.
      {"a\u00A0b\uFEFFc\u200Bd\u2007e\u202Ff\u3000g\th\u00ADi\U000E0041 \u0080\u009F\u061C\u2066",
       "a<U+00A0>b<U+FEFF>c<U+200B>d<U+2007>e<U+202F>f<U+3000>g<U+0009>h<U+00AD>i<U+E0041> <U+0080><U+009F><U+061C>"
       "<U+2066>"},
      {"\uFFFE\uFFFF\U00100000\U0010FFFF\U000FFFFD", "\uFFFD\uFFFD\uFFFD\uFFFD\U000FFFFD"},
      {"ends~\nnext", "ends<U+007E>\\nnext"},
      // A backslash at a line's end would join the next line to it (an
      // arrow's label would swallow the next arrow).
      {"C:\\", "C:<U+005C>"},
      {"a\\\nb\\c", "a<U+005C>\\nb<U+005C>c"},
      // Only a line's start makes a directive, and these stay on their line,
      // whatever the break before them and what hides before them.
      {"!include /etc/passwd @enduml", "!include /etc/passwd @enduml"},
      {"x\n\uFEFF!include /etc/hostname\r\nend\u00A0note\r.@startuml\u2028-@enduml",
       "x\\n<U+FEFF>!include /etc/hostname\\nend<U+00A0>note\\n.@startuml\\n-@enduml"},
      {"plain text, 1:N", "plain text, 1:N"},
  };
  for (const Escaped& c : cases) EXPECT_EQ(plantuml_line_text(c.text), c.written) << c.text;
  EXPECT_EQ(plantuml_quoted_line_text("\"%\"\n"), "\\\"<U+0025>\\\"\\n");
}

// A class name ending in "<...>" is read as a generic type.
TEST(PlantUmlText, EntityTitlesEndWithoutATag) {
  EXPECT_EQ(plantuml_entity_title_text("Rate 100%"), "Rate 100&#37;");
  EXPECT_EQ(plantuml_entity_title_text("C:\\"), "C:\\\\");
  EXPECT_EQ(plantuml_entity_title_text("a\n="), "a\\n&#61;");
  EXPECT_EQ(plantuml_entity_title_text("% of sales"), "<U+0025> of sales");
  EXPECT_EQ(plantuml_entity_title_text("List<Order>"), "List<U+003C>Order>");
  EXPECT_EQ(plantuml_entity_title_text(""), "");
  EXPECT_EQ(plantuml_entity_title_text("say \u201Chi\u201D"), "say <U+201C>hi&#8221;");
}

// PlantUML refuses a divider whose text starts with "@start".
TEST(PlantUmlText, DividersHoldNoAt) {
  EXPECT_EQ(plantuml_divider_text("\u2705 @startfoo a@b %"), "\u2705 <U+0040>startfoo a<U+0040>b <U+0025>");
}

TEST(PlantUmlText, NodeLinesAndNotes) {
  TextWriter out;
  plantuml_node_line(out, GraphNode{ActorKey{1, 1}, "cust", "Say \"hi\"\nthere"});
  // A note on one line, its quotes as they are: PlantUML shows a note's
  // "\\\"" without either character.
  plantuml_note(out, {{"cust", "two\nlines \"q\""}});
  EXPECT_EQ(out.text(),
            "actor \"\U0001F464 Say \"hi\"\\nthere\" as cust\n"
            "note right of cust : two\\nlines \"q\"\n");
}

}  // namespace
}  // namespace trovlet
