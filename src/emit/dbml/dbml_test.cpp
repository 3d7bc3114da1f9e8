#include "emit/dbml/dbml.h"

#include <gtest/gtest.h>

#include "core/testing/statement_tables.h"

namespace trovlet {
namespace {

using namespace std::string_literals;

TEST(Dbml, IdentifierAndStringForms) {
  struct Case {
    std::string text;
    std::string ident;
    std::string string;
  };
  const Case cases[] = {
      {"order_item", "order_item", "'order_item'"},
      {"_x9", "_x9", "'_x9'"},
      {"", "\"\"", "''"},
      {"2fa", "\"2fa\"", "'2fa'"},
      {"a-b c.d", "\"a-b c.d\"", "'a-b c.d'"},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\"", "'caf\xC3\xA9'"},
      {"say \"x\"", "\"say \\\"x\\\"\"", "'say \"x\"'"},
      {"it's a\\b", "\"it's a\\b\"", "'it\\'s a\\\\b'"},
      {"two\nlines", "\"two\nlines\"", "'''two\nlines'''"},
      {"end\\\nnext", "\"end\\\nnext\"", "'''end\\\\\nnext'''"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quote_dbml_ident(c.text), c.ident) << c.text;
    EXPECT_EQ(dbml_string_literal(c.text), c.string) << c.text;
  }
}

// A note goes to SQL with only its quotes doubled, so what a dialect could
// read as an escape, or not take at all, is written otherwise.
TEST(Dbml, NoteTextEveryDialectReadsAsText) {
  struct Case {
    std::string text;
    std::string note;
  };
  const Case cases[] = {
      {"plain 'quoted' \"text\"\ttab\nline", "plain 'quoted' \"text\"\ttab\nline"},
      {"end\\", "end\\\\"},
      {"\\'; DROP TABLE x; --", "\\\\'; DROP TABLE x; --"},
      {"crlf\r\nline", "crlf\nline"},
      {"nul\0, cr\r, esc\x1b, del\x7f"s, "nul<U+0000>, cr<U+000D>, esc<U+001B>, del<U+007F>"},
      {"caf\xC3\xA9 \xC2\x85", "caf\xC3\xA9 \xC2\x85"},
  };
  for (const Case& c : cases) EXPECT_EQ(dbml_note_text(c.text), c.note) << c.text;
}

// A text default that not every dialect would read as that same text gets
// no default setting (the caller keeps it in the note).
// A table's note trims only ASCII white space around the description: a
// no-break space is the writer's, and stays.
TEST(Dbml, TableNoteTrimsAsciiSpaceOnly) {
  struct Case {
    std::string description;
    std::string note;  // the Table line's setting; empty for none
  };
  const Case cases[] = {
      {"  Someone who buys \t", " [note: 'Order: Someone who buys']"},
      {"\xC2\xA0kept\xC2\xA0 ", " [note: 'Order: \xC2\xA0kept\xC2\xA0']"},
      {" \t ", " [note: 'Order']"},
  };
  for (const Case& c : cases) {
    const testing::BuiltModel built =
        testing::build_text("entity Order \"Order\"\n  description \"" + c.description + "\"\n{ id: Int @pk }\n");
    ASSERT_EQ(built.diagnostics, "") << c.description;
    const std::string text = export_dbml(built.build.model).text;
    const size_t line = text.find("Table ");
    ASSERT_NE(line, std::string::npos) << text;
    EXPECT_EQ(text.substr(line, text.find(" {", line) - line), "Table Order" + c.note) << c.description;
  }
}

TEST(Dbml, TextDefaultsEveryDialectReadsAlike) {
  const ColumnType text{.kind = ColumnTypeKind::String, .variants = {}};
  struct Case {
    std::string text;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"plain", "'plain'"},
      {"it's", "`'it''s'`"},
      {"say `hi`", "'say `hi`'"},
      {"two\nlines\tand tab", "'''two\nlines\tand tab'''"},
      {"it's `x`", std::nullopt},
      {"\\", std::nullopt},
      {"\\'; DROP TABLE x; --", std::nullopt},
      {"a\\b", std::nullopt},
      {"nul\0"s, std::nullopt},
      {"crlf\r\n", std::nullopt},
      {"esc\x1b", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(dbml_default_value(text, c.text), c.value) << c.text;
  const ColumnType date{.kind = ColumnTypeKind::Date, .variants = {}};
  EXPECT_EQ(dbml_default_value(date, "2024-01-31\\"), std::nullopt);
}

TEST(Dbml, IndexLines) {
  EXPECT_EQ(dbml_index_line({"tenant_id", "code"}, "unique"), "(tenant_id, code) [unique]");
  EXPECT_EQ(dbml_index_line({"a-b"}, std::nullopt), "(\"a-b\")");
}

}  // namespace
}  // namespace trovlet
