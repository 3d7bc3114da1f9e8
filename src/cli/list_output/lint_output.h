#pragma once
// The lint output: one row of six cells per review finding, in the
// review's order, through the list renderer.

#include <string>

#include "cli/args/value_enums.h"
#include "cli/list_output/render.h"
#include "core/review/review_finding.h"

namespace trovlet {

// severity, rule, subject_kind, subject_id, message, hint.
ListRow lint_issue_row(review::ReviewFinding finding);

// The whole text; "No lint issues found.\n" as a table without findings.
// The findings' texts are moved into the rows, not copied.
std::string render_audit_findings(review::ReviewFindings findings, ListFormat format);

}  // namespace trovlet
