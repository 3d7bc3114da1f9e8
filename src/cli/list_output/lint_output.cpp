#include "cli/list_output/lint_output.h"

#include <array>

namespace trovlet {

namespace {

constexpr std::array<std::string_view, 6> kLintHeaders = {"severity",   "rule",    "subject_kind",
                                                          "subject_id", "message", "hint"};

}  // namespace

ListRow lint_issue_row(review::ReviewFinding finding) {
  return {std::string(review::review_severity_text(finding.severity)),
          std::move(finding.rule),
          std::move(finding.subject_kind),
          std::move(finding.subject_id),
          std::move(finding.message),
          std::move(finding.hint)};
}

std::string render_audit_findings(review::ReviewFindings findings, ListFormat format) {
  ListRows rows;
  rows.reserve(findings.size());
  for (review::ReviewFinding& finding : findings) rows.push_back(lint_issue_row(std::move(finding)));
  findings = {};
  return render_rows(kLintHeaders, rows, format, "lint issues");
}

}  // namespace trovlet
