#include "cli/list_output/lint_output.h"

#include <array>

namespace trovlet {

namespace {

constexpr std::array<std::string_view, 6> kLintHeaders = {"severity",   "rule",    "subject_kind",
                                                          "subject_id", "message", "hint"};

}  // namespace

ListRow lint_issue_row(const review::ReviewFinding& finding) {
  return {std::string(review::review_severity_text(finding.severity)),
          finding.rule,
          finding.subject_kind,
          finding.subject_id,
          finding.message,
          finding.hint};
}

std::string render_audit_findings(const review::ReviewFindings& findings, ListFormat format) {
  ListRows rows;
  rows.reserve(findings.size());
  for (const review::ReviewFinding& finding : findings) rows.push_back(lint_issue_row(finding));
  return render_rows(kLintHeaders, rows, format, "lint issues");
}

}  // namespace trovlet
