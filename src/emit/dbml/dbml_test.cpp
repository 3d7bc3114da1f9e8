#include "emit/dbml/dbml.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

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

TEST(Dbml, IndexLines) {
  EXPECT_EQ(dbml_index_line({"tenant_id", "code"}, "unique"), "(tenant_id, code) [unique]");
  EXPECT_EQ(dbml_index_line({"a-b"}, std::nullopt), "(\"a-b\")");
}

}  // namespace
}  // namespace trovlet
