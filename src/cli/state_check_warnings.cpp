#include "cli/state_check_warnings.h"

#include <functional>

#include <fmt/args.h>
#include <fmt/format.h>

#include "core/state/analyze.h"

namespace trovlet {

namespace {

// One sentence per finding kind, in kind order; "{}" takes the next text
// field (the two counts of the cap finding).
constexpr const char* kSentences[] = {
    "enum variant '{}.{}' is unreachable; add a create/default/transition/sets path or remove the variant",
    "usecase '{}' assigns conflicting effects to column '{}'; the last effect wins",
    "enum column '{}' is driven by both transitions and sets; transitions are treated as the source of truth",
    "no creates path; state derivation is seeded from defaults only",
    "pattern cap reached at {} while the theoretical state-space bound is {}",
    "forbidden state is reachable: {} witnessed by {}",
    "invariant violated: when {} then {} is broken by {}",
    "required state is missing: {} is not satisfied by {}",
    "exclusive state conditions co-occur: {} witnessed by {}",
    "multi-entity forbidden state is reachable across [{}]: {} witnessed by {}",
    "multi-entity invariant violated across [{}]: when {} then {} is broken by {}",
    "multi-entity constraint was not fully evaluated across [{}]: {} ({})",
    "temporal assertion violated after '{}': expected {}, but {}",
    "temporal assertion after '{}' was not evaluated: {} ({})",
    "to-many quantifier constraint was not evaluated from '{}' to '{}': {} ({})",
    "comparison proposition '{}' used in {} is not driven by sets(..., <comparison>, true/false): {}",
};

}  // namespace

std::string state_check_sentence(const StateFinding& finding) {
  fmt::dynamic_format_arg_store<fmt::format_context> args;
  if (finding.kind == StateFindingKind::PatternCapReached) {
    args.push_back(finding.cap);
    args.push_back(finding.bound);
  }
  for (const std::string& text : finding.texts) args.push_back(std::cref(text));
  std::string sentence = fmt::vformat(kSentences[static_cast<size_t>(finding.kind)], args);
  if (finding.hint) sentence += "; hint: " + *finding.hint;
  return sentence;
}

std::vector<std::string> collect_state_check_warnings(const Model& model) {
  std::vector<std::string> warnings;
  std::vector<StatePatternResult> results = analyze_state_patterns(model, {}, kCheckPatternCap);
  for (StatePatternResult& result : results) {
    for (const StateFinding& finding : result.diagnostics)
      warnings.push_back("state derivation for entity '" + result.entity_id + "': " + state_check_sentence(finding));
    // Each result goes once worded, so the warnings reuse its memory.
    result = StatePatternResult{};
  }
  return warnings;
}

}  // namespace trovlet
