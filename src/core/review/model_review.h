#pragma once
// The model review behind `lint`: every diagnostic of loading and building,
// every consistency warning and every lint-rule finding as one list of
// rows, headed by a coverage score and the stage readiness.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/review/review_finding.h"

namespace trovlet::review {

// The rows in their final order: the coverage row, the stage row, then one
// row per given diagnostic (in their order), per consistency warning and
// per lint finding. Never fails.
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
