#pragma once
// The lint output: one row of six cells per review finding, in the
// review's order, through the list renderer.

#include <string>

#include "cli/args/value_enums.h"
#include "cli/list_output/render.h"
#include "core/review/review_finding.h"

namespace trovlet {

// severity, rule, subject_kind, subject_id, message, hint.
ListRow lint_issue_row(const review::ReviewFinding& finding);

// The whole text; "No lint issues found.\n" as a table without findings.
std::string render_audit_findings(const review::ReviewFindings& findings, ListFormat format);

}  // namespace trovlet
