#include "cli/state_check_warnings.h"

#include <string_view>

#include "core/state/analyze.h"
#include "support/parallel.h"

namespace trovlet {

namespace {

// A few milliseconds of wording.
constexpr size_t kResultsPerBlock = 512;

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

// Appends the finding's sentence: each "{}" of its kind's sentence takes the
// next text field, the hint follows.
void append_state_check_sentence(std::string& out, const StateFinding& finding) {
  std::string counts[2];
  std::vector<std::string_view> fields;
  fields.reserve(finding.texts.size() + 2);
  if (finding.kind == StateFindingKind::PatternCapReached) {
    counts[0] = std::to_string(finding.cap);
    counts[1] = std::to_string(finding.bound);
    fields = {counts[0], counts[1]};
  }
  for (const std::string& text : finding.texts) fields.push_back(text);
  std::string_view sentence = kSentences[static_cast<size_t>(finding.kind)];
  size_t length = out.size() + sentence.size() + (finding.hint ? finding.hint->size() + 8 : 0);
  for (std::string_view field : fields) length += field.size();
  out.reserve(length);
  size_t next = 0;
  for (size_t at; (at = sentence.find("{}")) != std::string_view::npos; sentence.remove_prefix(at + 2)) {
    out += sentence.substr(0, at);
    if (next < fields.size()) out += fields[next++];
  }
  out += sentence;
  if (finding.hint) {
    out += "; hint: ";
    out += *finding.hint;
  }
}

}  // namespace

std::string state_check_sentence(const StateFinding& finding) {
  std::string sentence;
  append_state_check_sentence(sentence, finding);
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
    for (size_t f = 0; f < result.diagnostics.size(); ++f) {
      std::string& warning = warnings[first[i] + f];
      warning += "state derivation for entity '";
      warning += result.entity_id;
      warning += "': ";
      append_state_check_sentence(warning, result.diagnostics[f]);
    }
    // Each result goes once worded, so the warnings reuse its memory.
    result = StatePatternResult{};
  });
  return warnings;
}

}  // namespace trovlet
