#pragma once
// The lint output: one row of six cells per review finding, in the
// review's order, through the list renderer.

#include <array>
#include <string_view>

#include "cli/args/value_enums.h"
#include "cli/list_output/render.h"
#include "core/review/model_review.h"

namespace trovlet {

// severity, rule, subject_kind, subject_id, message, hint: views of the
// finding's texts.
std::array<std::string_view, 6> lint_issue_row(const review::ReviewFinding& finding);

// Writes every row of the review as it is worded; "No lint issues found.\n"
// as a table without rows.
void render_audit_findings(const review::ModelReview& review, ListFormat format, TextSink& out);

}  // namespace trovlet
