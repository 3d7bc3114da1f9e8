/*
 * Makes the rows of the review, whose fields own their texts. `new_finding` fills a row without a
 * location, and the other two build on it: `lint_finding` looks the location up in the model's
 * span table, and `diagnostic_finding` copies it from the diagnostic. The latter also picks the
 * rule name, on which the cost of a warning in the score depends.
 */
#include "core/review/review_finding.h"

#include <utility>

namespace trovlet::review {

namespace {

constexpr std::string_view kDiagnosticHint = "fix the DSL diagnostic before relying on derived review output";
constexpr std::string_view kConsistencyHint = "review the consistency diagnostic and add the missing relation or metadata";

// The warnings of the consistency checks that name a missing relation or
// piece of metadata. The ownership warnings (52 to 55) are not among them.
bool is_consistency_warning(DiagnosticTag tag) {
  switch (tag) {
    case DiagnosticTag::UnlinkedWrite:
    case DiagnosticTag::PermissionWithoutActor:
    case DiagnosticTag::ApiPermissionWithoutActorPath:
    case DiagnosticTag::ActorMissingPermission:
    case DiagnosticTag::ActorUnusedPermission:
    case DiagnosticTag::EventNeverRaised:
    case DiagnosticTag::EventUnconsumed:
    case DiagnosticTag::TriggeredUseCaseOutsideBuc:
    case DiagnosticTag::ApiNeverInvoked:
    case DiagnosticTag::ApiOperatesNothing:
    case DiagnosticTag::ApiOperatesForeignEntity:
    case DiagnosticTag::UncoordinatedBoundaryRelation:
    case DiagnosticTag::CoordinatesNonBoundaryPair:
    case DiagnosticTag::CoordinatesWithoutApi: return true;
    // A tag not listed above makes its warning a semantic-warning, with the other hint but the
    // same cost in the score.
    default: return false;
  }
}

ReviewSeverity severity_of(Severity severity) {
  return severity == Severity::Error ? ReviewSeverity::Error : ReviewSeverity::Warning;
}

}  // namespace

std::string_view review_severity_text(ReviewSeverity severity) {
  switch (severity) {
    case ReviewSeverity::Info: return "info";
    case ReviewSeverity::Warning: return "warning";
    case ReviewSeverity::Error: return "error";
  }
  return "";
}

ReviewFinding new_finding(ReviewSeverity severity, std::string_view rule, std::string_view subject_kind,
                          std::string_view subject_id, std::string message, std::string_view hint) {
  return ReviewFinding{severity,           std::string(rule), std::string(subject_kind), std::string(subject_id),
                       std::move(message), std::string(hint), std::nullopt};
}

ReviewFinding lint_finding(const Model& model, std::string_view kind_word, std::string_view subject_kind,
                           std::string_view subject_id, std::string_view rule, std::string message,
                           std::string_view hint) {
  ReviewFinding row = new_finding(ReviewSeverity::Warning, rule, subject_kind, subject_id, std::move(message), hint);
  // The lookup goes by `kind_word`, not by the row's `subject_kind`, since the two can differ: a
  // row of kind entity-column has its entity's id as the subject.
  row.span = span_of(model.span_table, kind_word, subject_id);
  return row;
}

ReviewFinding diagnostic_finding(const Diagnostic& diagnostic) {
  // Starts as a warning, which the last two branches rely on: they set no severity, as errors are
  // taken before them.
  ReviewFinding row = new_finding(ReviewSeverity::Warning, "", "model", "", diagnostic_message(diagnostic.kind), "");
  row.span = diagnostic.span;
  const DiagnosticTag tag = diagnostic.kind.tag;
  // Tested before severity, so that a free-form error keeps its own code instead of becoming a
  // semantic-error.
  if (tag == DiagnosticTag::FreeForm) {
    // Fields: code, message, hint.
    const std::vector<std::string>& fields = diagnostic.kind.fields;
    // The fields are read by position, and a list that is too short gives an empty rule or hint
    // instead of a read past its end.
    row.rule = fields.size() > 0 ? fields[0] : std::string();
    row.hint = fields.size() > 2 ? fields[2] : std::string();
    row.severity = severity_of(diagnostic.severity);
  } else if (diagnostic.severity == Severity::Error) {
    row.rule = "semantic-error";
    row.hint = kDiagnosticHint;
    row.severity = ReviewSeverity::Error;
  } else if (is_consistency_warning(tag)) {
    row.rule = "consistency-warning";
    row.hint = kConsistencyHint;
  } else {
    row.rule = "semantic-warning";
    row.hint = kDiagnosticHint;
  }
  return row;
}

}  // namespace trovlet::review
