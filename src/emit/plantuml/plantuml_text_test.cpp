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

TEST(PlantUmlText, NodeLinesAndNotes) {
  TextWriter out;
  plantuml_node_line(out, GraphNode{ActorKey{1, 1}, "cust", "Say \"hi\"\nthere"});
  plantuml_note(out, {{"cust", "two\nlines \"q\""}});
  EXPECT_EQ(out.text(),
            "actor \"\U0001F464 Say \"hi\"\\nthere\" as cust\n"
            "note right of cust\ntwo\nlines \\\"q\\\"\nend note\n");
}

}  // namespace
}  // namespace trovlet
