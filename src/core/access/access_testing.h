#pragma once
// Test helpers of the access analyses: models built from short texts, and
// their diagnostics as the message lines `check` prints. For unit tests only.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/testing/statement_tables.h"

namespace trovlet::access::testing {

using trovlet::testing::BuiltModel;

// "usecase A B" declares usecase A and usecase B; an entity gets a key
// column `id`. Lines are separated by ';'.
inline std::string declare(const std::string& spec) {
  std::string out;
  std::istringstream lines(spec);
  std::string line;
  while (std::getline(lines, line, ';')) {
    std::istringstream words(line);
    std::string kind;
    std::string id;
    words >> kind;
    while (words >> id) {
      out += fmt::format("{} {} \"{}\"", kind, id, id);
      out += kind == "entity" ? " { id: Int @pk }\n" : "\n";
    }
  }
  return out;
}

// The model of the declarations and statements; a build error fails the test.
inline BuiltModel build_clean(const std::string& declarations, const std::string& statements) {
  BuiltModel built = trovlet::testing::build_text(declare(declarations) + statements);
  EXPECT_FALSE(has_errors(built.build.diagnostics)) << built.diagnostics;
  return built;
}

// The first line of each diagnostic's message, each followed by a line feed.
inline std::string message_lines(const Diagnostics& diagnostics) {
  std::string out;
  for (const Diagnostic& d : diagnostics) {
    const std::string message = diagnostic_message(d.kind);
    out += message.substr(0, message.find('\n')) + "\n";
  }
  return out;
}

// The ids of the keys joined by ",".
template <class Key>
std::string ids(const Model& model, const std::vector<Key>& keys) {
  std::string out;
  for (const Key& key : keys) {
    if (!out.empty()) out += ",";
    out += element_id(model, key);
  }
  return out;
}

// One row of an analysis table: the statements after the shared
// declarations, the analysis written as lines, and the first lines of the
// warnings of its check.
struct AnalysisCase {
  const char* name;
  std::string statements;
  std::string result;
  std::string warnings = "";
};

// Builds each case's model from the declarations, the prelude (statements
// or declarations written out) and the case's statements, and compares
// `result(model)` (text) and `warnings(model)` (diagnostics).
template <class Result, class Warnings>
void expect_analysis_cases(const std::string& declarations, const std::vector<AnalysisCase>& cases, Result result,
                           Warnings warnings, const std::string& prelude = "") {
  for (const AnalysisCase& c : cases) {
    BuiltModel built = build_clean(declarations, prelude + c.statements);
    const Model& model = built.build.model;
    EXPECT_EQ(result(model), c.result) << c.name;
    EXPECT_EQ(message_lines(warnings(model)), c.warnings) << c.name;
  }
}

// For analyses without a check of their own.
inline Diagnostics no_warnings(const Model&) { return {}; }

}  // namespace trovlet::access::testing
