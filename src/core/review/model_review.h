#pragma once
// The model review behind `lint`: every diagnostic of loading and building,
// every consistency warning and every lint-rule finding as one list of
// rows, headed by a coverage score and the stage readiness.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/review/lint_rules.h"
#include "core/review/review_finding.h"

namespace trovlet::review {

// The review's rows in their final order: the coverage row, the stage row,
// then one row per given diagnostic (in their order), per consistency
// warning and per lint finding. Only the summary rows are kept worded; the
// others are worded when read, since a large model has a row for most of
// its elements. The model and the given diagnostics must outlive it.
class ModelReview {
 public:
  ModelReview(const Model& model, const Diagnostics& diagnostics);

  size_t size() const { return 2 + given_.size() + consistency_.size() + hits_.size(); }
  ReviewFinding row(size_t index) const;
  // Whether a row has severity error.
  bool has_error() const { return has_error_; }

 private:
  const Model& model_;
  const Diagnostics& given_;
  Diagnostics consistency_;
  std::vector<LintHit> hits_;
  std::array<ReviewFinding, 2> summary_;
  bool has_error_ = false;
};

// Every row of the review, worded. Never fails.
ReviewFindings model_review(const Model& model, const Diagnostics& diagnostics);

// 100 less the cost of every row (info 0; a diagnostic warning 4; any other
// warning 2; error 15), never below 0.
uint32_t coverage_score(std::span<const ReviewFinding> rows);

// The modelling stages in their fixed order, and whether the model has
// what each needs.
struct StageReadiness {
  std::string_view stage;
  bool ready = false;
};
std::array<StageReadiness, 6> stage_readiness(const Model& model);

}  // namespace trovlet::review
