#pragma once
// ReviewFinding: one row of the model review that `lint` prints: the two
// summary rows, one row per diagnostic and one per lint-rule finding.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"

namespace trovlet::review {

// Ordered: a row of severity Error makes `lint` exit with status 1.
enum class ReviewSeverity : uint8_t { Info, Warning, Error };

// "info", "warning", "error".
std::string_view review_severity_text(ReviewSeverity severity);

struct ReviewFinding {
  ReviewSeverity severity = ReviewSeverity::Info;
  // "coverage-score", "semantic-error", a lint rule id, or the code of a
  // free-form diagnostic.
  std::string rule;
  // "model" for summary and diagnostic rows; an element kind's command-line
  // name, "entity-column" or "dto-field" for lint rows.
  std::string subject_kind;
  // Empty for summary and diagnostic rows.
  std::string subject_id;
  // May hold several lines (a diagnostic's hint line).
  std::string message;
  std::string hint;
  std::optional<SourceSpan> span;

  friend bool operator==(const ReviewFinding&, const ReviewFinding&) = default;
};

using ReviewFindings = std::vector<ReviewFinding>;

// A row without a span.
ReviewFinding new_finding(ReviewSeverity severity, std::string_view rule, std::string_view subject_kind,
                          std::string_view subject_id, std::string message, std::string_view hint);

// A warning row located at the element's declaration, found in the span
// table under `kind_word` and the subject id (none when not found).
ReviewFinding lint_finding(const Model& model, std::string_view kind_word, std::string_view subject_kind,
                           std::string_view subject_id, std::string_view rule, std::string message,
                           std::string_view hint);

// The row of one diagnostic of loading, building or the consistency checks:
// its whole display text as the message, its span, and a rule and hint by
// its kind (a free-form diagnostic keeps its own code and hint).
ReviewFinding diagnostic_finding(const Diagnostic& diagnostic);

}  // namespace trovlet::review
