#pragma once
// Test helper: statement tests as tables of {name, statements, rendered
// diagnostics, tables as lines}, each case built from one model text (the
// shared elements, then the case's statements). For unit tests only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/testing/statement_tables.h"

namespace trovlet::testing {

struct StatementCase {
  const char* name;
  std::string statements;
  std::string diagnostics;
  std::string tables;
};

// `tables` writes the model tables under test as lines.
template <class Tables>
void expect_statement_cases(const std::string& elements, const std::vector<StatementCase>& cases, Tables tables) {
  for (const StatementCase& c : cases) {
    BuiltModel built = build_text(elements + c.statements);
    EXPECT_EQ(built.diagnostics, c.diagnostics) << c.name;
    EXPECT_EQ(tables(built.build.model), c.tables) << c.name;
  }
}

}  // namespace trovlet::testing
