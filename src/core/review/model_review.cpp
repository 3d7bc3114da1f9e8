#include "core/review/model_review.h"

#include <fmt/format.h>

#include "core/access/consistency_checks.h"
#include "core/review/lint_rules.h"

namespace trovlet::review {

namespace {

uint32_t row_cost(const ReviewFinding& row) {
  switch (row.severity) {
    case ReviewSeverity::Info: return 0;
    case ReviewSeverity::Warning:
      return row.rule == "semantic-warning" || row.rule == "consistency-warning" ? 4 : 2;
    case ReviewSeverity::Error: return 15;
  }
  return 0;
}

// Every element but the ADRs, which the score leaves out.
size_t scored_element_count(const Model& model) {
  size_t count = 0;
  for (NodeKind kind : kAllNodeKinds)
    if (kind != NodeKind::Adr) count += element_count(model, kind);
  return count;
}

bool has_rule_statements(const Model& model) {
  return !model.requirements.empty() || !model.nfrs.empty() || !model.constraints.empty() ||
         !model.forbidden_rules.empty() || !model.invariant_rules.empty() || !model.required_rules.empty() ||
         !model.exclusive_rules.empty() || !model.multi_entity_forbidden.empty() ||
         !model.multi_entity_invariants.empty();
}

// The stage names whose readiness is `ready`, joined by "|"; "none" when
// there is none.
std::string stage_list(const std::array<StageReadiness, 6>& stages, bool ready) {
  std::string out;
  for (const StageReadiness& stage : stages) {
    if (stage.ready != ready) continue;
    if (!out.empty()) out += '|';
    out += stage.stage;
  }
  return out.empty() ? "none" : out;
}

}  // namespace

uint32_t coverage_score(std::span<const ReviewFinding> rows) {
  uint64_t cost = 0;
  for (const ReviewFinding& row : rows) {
    cost += row_cost(row);
    if (cost >= 100) return 0;
  }
  return static_cast<uint32_t>(100 - cost);
}

std::array<StageReadiness, 6> stage_readiness(const Model& model) {
  return {{
      {"scope", !model.actors.empty() && !model.bucs.empty() && !model.usecases.empty()},
      {"business-flow", !model.bucs.empty() && (!model.usecases.empty() || !model.flows.empty())},
      {"data", !model.entities.empty()},
      {"interaction", !model.screens.empty() || !model.apis.empty()},
      {"system-boundary", !model.apis.empty() && !model.systems.empty()},
      {"rules", has_rule_statements(model)},
  }};
}

ReviewFindings model_review(const Model& model, const Diagnostics& diagnostics) {
  // The two summary rows go first but are computed from the rest: their
  // places are kept free, so no row is moved twice.
  ReviewFindings rows(2);
  for (const Diagnostic& diagnostic : diagnostics) rows.push_back(diagnostic_finding(diagnostic));
  for (const Diagnostic& diagnostic : access::consistency_checks(model)) rows.push_back(diagnostic_finding(diagnostic));
  for (ReviewFinding& row : lint_rules(model)) rows.push_back(std::move(row));

  const uint32_t score = coverage_score(std::span<const ReviewFinding>(rows).subspan(2));
  const std::array<StageReadiness, 6> stages = stage_readiness(model);
  rows[0] = new_finding(ReviewSeverity::Info, "coverage-score", "model", "",
                        fmt::format("coverage score: {}/100 across {} model elements and {} findings", score,
                                    scored_element_count(model), rows.size() - 2),
                        "use warning rows as the review backlog; the score is a lightweight readiness signal");
  rows[1] = new_finding(ReviewSeverity::Info, "stage-readiness", "model", "",
                        fmt::format("ready stages: {}; missing stages: {}", stage_list(stages, true),
                                    stage_list(stages, false)),
                        "use missing stages to decide the next modeling refinement pass");
  return rows;
}

}  // namespace trovlet::review
