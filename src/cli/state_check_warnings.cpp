#include "cli/state_check_warnings.h"

#include <functional>

#include <fmt/args.h>
#include <fmt/format.h>

#include "core/state/analyze.h"
#include "core/state/parallel_for.h"

namespace trovlet {

namespace {

constexpr size_t kResultsPerBlock = 32;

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
  std::vector<StatePatternResult> results = analyze_state_patterns(model, {}, kCheckPatternCap);
  // Each result's warnings have their places known in advance, so the
  // results are worded on several threads straight into them.
  std::vector<size_t> first(results.size() + 1, 0);
  for (size_t i = 0; i < results.size(); ++i) first[i + 1] = first[i] + results[i].diagnostics.size();
  std::vector<std::string> warnings(first.back());
  parallel_for(results.size(), kResultsPerBlock, [&](size_t i) {
    StatePatternResult& result = results[i];
    const std::string prefix = "state derivation for entity '" + result.entity_id + "': ";
    for (size_t f = 0; f < result.diagnostics.size(); ++f)
      warnings[first[i] + f] = prefix + state_check_sentence(result.diagnostics[f]);
    // Each result goes once worded, so the warnings reuse its memory.
    result = StatePatternResult{};
  });
  return warnings;
}

}  // namespace trovlet
