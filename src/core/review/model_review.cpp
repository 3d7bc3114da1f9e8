/*
 * Turns a model and its diagnostics into the rows `lint` prints, with a score and a list of ready
 * stages on top. The constructor runs the consistency checks and lint rules once, adds up the cost
 * of their rows and those of the given diagnostics, and words just the two summary rows. `row`
 * then words any other row on request by finding which list its index falls in. `model_review`
 * reads them all into a vector, while `coverage_score` applies the same costs to rows already
 * worded.
 */
#include "core/review/model_review.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/access/consistency_checks.h"
#include "support/check.h"

namespace trovlet::review {

namespace {

uint32_t row_cost(ReviewSeverity severity, std::string_view rule) {
  switch (severity) {
    case ReviewSeverity::Info: return 0;
    // These two names must match the ones `diagnostic_finding` writes. A free-form warning keeps
    // its own code as the rule, so with a code such as custom-rule it costs 2, not 4.
    case ReviewSeverity::Warning: return rule == "semantic-warning" || rule == "consistency-warning" ? 4 : 2;
    case ReviewSeverity::Error: return 15;
  }
  return 0;
}

// Adds a row's cost to the sum, which stops growing at 100.
void add_cost(uint32_t& sum, ReviewSeverity severity, std::string_view rule) {
  // The sum is at most 100 on entry, so the addition cannot overflow: 95 plus an error's 15 is
  // 110, kept as 100.
  sum = std::min<uint32_t>(100, sum + row_cost(severity, rule));
}

// Every element the user wrote but the ADRs, which the score leaves out; a
// state made for a transition is not written, as the lint rules hold.
size_t scored_element_count(const Model& model) {
  size_t count = 0;
  for (NodeKind kind : kAllNodeKinds)
    if (kind != NodeKind::Adr) count += element_count(model, kind);
  // `model.states` holds derived states beside the written ones, so each derived one is taken out
  // of the total again.
  for (const auto& entry : model.states)
    if (entry.record.derived) --count;
  return count;
}

// Temporal properties are not looked at, so a model with nothing but those leaves the rules stage
// missing.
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
  uint32_t cost = 0;
  for (const ReviewFinding& row : rows) add_cost(cost, row.severity, row.rule);
  // Cannot wrap below zero, because `add_cost` keeps the sum at 100 or less.
  return 100 - cost;
}

// The order here is the order of the names in the stage row. Use cases can stand in for flows in
// business-flow, but a BUC is needed either way.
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

ModelReview::ModelReview(const Model& model, const Diagnostics& diagnostics)
    : model_(model), given_(diagnostics), consistency_(access::consistency_checks(model)), hits_(lint_hits(model)) {
  uint32_t cost = 0;
  for (const Diagnostics* list : std::array<const Diagnostics*, 2>{&given_, &consistency_}) {
    for (const Diagnostic& diagnostic : *list) {
      // The row is worded just to learn its rule and severity, then dropped; `row` words it again
      // when asked.
      const ReviewFinding row = diagnostic_finding(diagnostic);
      add_cost(cost, row.severity, row.rule);
      has_error_ = has_error_ || row.severity == ReviewSeverity::Error;
    }
  }
  // A hit needs no wording here: its row has severity warning and its rule id is known.
  for (const LintHit& hit : hits_) add_cost(cost, ReviewSeverity::Warning, lint_rule_id(hit.rule));

  const std::array<StageReadiness, 6> stages = stage_readiness(model);
  // Has to come after both loops, which complete the cost. `size() - 2` leaves the two summary
  // rows out of the number of findings.
  summary_[0] = new_finding(ReviewSeverity::Info, "coverage-score", "model", "",
                            fmt::format("coverage score: {}/100 across {} model elements and {} findings", 100 - cost,
                                        scored_element_count(model), size() - 2),
                            "use warning rows as the review backlog; the score is a lightweight readiness signal");
  summary_[1] = new_finding(ReviewSeverity::Info, "stage-readiness", "model", "",
                            fmt::format("ready stages: {}; missing stages: {}", stage_list(stages, true),
                                        stage_list(stages, false)),
                            "use missing stages to decide the next modeling refinement pass");
}

ReviewFinding ModelReview::row(size_t index) const {
  // The index is reduced by the length of each list it passes. With one given diagnostic and one
  // consistency warning, index 4 becomes 2, then 1, then 0: the first lint hit. The order must
  // match the one `size` adds up.
  if (index < summary_.size()) return summary_[index];
  index -= summary_.size();
  if (index < given_.size()) return diagnostic_finding(given_[index]);
  index -= given_.size();
  if (index < consistency_.size()) return diagnostic_finding(consistency_[index]);
  index -= consistency_.size();
  TROVLET_CHECK(index < hits_.size(), "a review row index below the row count");
  return lint_hit_finding(model_, hits_[index]);
}

ReviewFindings model_review(const Model& model, const Diagnostics& diagnostics) {
  const ModelReview review(model, diagnostics);
  ReviewFindings rows;
  rows.reserve(review.size());
  for (size_t i = 0; i < review.size(); ++i) rows.push_back(review.row(i));
  return rows;
}

}  // namespace trovlet::review
