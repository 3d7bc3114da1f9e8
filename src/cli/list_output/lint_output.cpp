/*
 * Passes the findings of a model review to the list renderer one at a time, as rows of views that
 * are not copied.
 */
#include "cli/list_output/lint_output.h"

namespace trovlet {

namespace {

constexpr std::array<std::string_view, 6> kLintHeaders = {"severity",   "rule",    "subject_kind",
                                                          "subject_id", "message", "hint"};

}  // namespace

std::array<std::string_view, 6> lint_issue_row(const review::ReviewFinding& finding) {
  return {review::review_severity_text(finding.severity), finding.rule, finding.subject_kind, finding.subject_id,
          finding.message, finding.hint};
}

void render_audit_findings(const review::ModelReview& review, ListFormat format, TextSink& out) {
  const ListRowSource rows = [&](const ListRowVisitor& visit) {
    for (size_t i = 0; i < review.size(); ++i) {
      // The finding needs a name of its own: the six cells are views of its texts and must stay
      // valid until visit returns.
      const review::ReviewFinding finding = review.row(i);
      visit(lint_issue_row(finding));
    }
  };
  write_list(kLintHeaders, rows, format, plain_layout("lint issues"), out);
}

}  // namespace trovlet
