#pragma once
// Test helpers of the model review: review rows written as short lines.
// For unit tests only.

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "core/review/review_finding.h"
#include "core/testing/statement_tables.h"

namespace trovlet::review::testing {

using trovlet::testing::BuiltModel;
using trovlet::testing::build_text;

// "{severity} {rule} {subject kind}:{subject id}", and " @" when the row has
// a span; one line per row.
inline std::string row_lines(const ReviewFindings& rows) {
  std::string out;
  for (const ReviewFinding& row : rows)
    out += fmt::format("{} {} {}:{}{}\n", review_severity_text(row.severity), row.rule, row.subject_kind,
                       row.subject_id, row.span ? " @" : "");
  return out;
}

}  // namespace trovlet::review::testing
