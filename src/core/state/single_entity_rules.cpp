/*
 * Checks an entity's patterns by translating each rule into axis codes once and then testing that
 * translation on pattern after pattern. side_of turns conditions into CodePairs through code_pair,
 * satisfies and pair_holds compare them with a pattern's stored words, and a violation gets its
 * text from Witnesses and is appended by Findings. Both helpers keep references into the same
 * result, so the loops must not add or drop patterns while its diagnostics grow. The first append
 * that goes over the budget ends the run.
 */
#include "core/state/single_entity_rules.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "core/check/comparison.h"

namespace trovlet {

namespace {

constexpr const char* kComparisonHint =
    "multi-axis forbidden witnesses with comparison propositions can be product-space artifacts; drive the "
    "comparison true/false in the same usecase that changes the correlated state, or add explicit guards";
constexpr const char* kProductHint =
    "multi-axis forbidden witnesses can be global-product artifacts; if these axes are correlated, model the "
    "transition with one usecase setting all correlated axes or add explicit guards";

// One (column, value) pair of a rule over codes: the axis and the codes it
// must hold; `never` when no axis has the column.
struct CodePair {
  // Index into store.codes; it stays 0 and must not be read when `never` is set, as 0 is also a
  // real axis.
  size_t axis = 0;
  AxisMatch match;
  bool never = false;
  std::string text;  // "{column}={value}"
};

// A column without an axis is no error but yields a pair that no pattern satisfies: with `k == 3`
// on a plain Int column k, a forbidden rule stays silent and a required rule reports each pattern.
CodePair code_pair(const StatePatternResult& result, std::string_view column, const AbstractValue& value,
                   std::string text) {
  std::optional<size_t> axis = find_axis(result, column);
  if (!axis) return CodePair{0, {}, true, std::move(text)};
  return CodePair{*axis, axis_match(result.store.codes[*axis], value), false, std::move(text)};
}

std::string atom_pair_text(const ValueAtom& atom) {
  return fmt::format("{}={}", atom.column, abstract_value_plain_text(abstract_value_of(atom.value)));
}

// `k < m` is shown as "k < m=true", while side_of looks its axis up under the key text,
// "__cmp:k<m"; the two spellings are not interchangeable.
std::string comparison_pair_text(const ComparisonProposition& p) { return fmt::format("{}=true", comparison_text(p)); }

// A rule side: its value pairs, then its comparisons as "holds" pairs.
struct Side {
  std::vector<CodePair> pairs;
  size_t comparisons = 0;
  std::string text;
};

Side side_of(const StatePatternResult& result, const std::vector<ValueAtom>& atoms,
             const std::vector<ComparisonProposition>& comparisons) {
  Side side;
  std::vector<std::string_view> texts;
  for (const ValueAtom& atom : atoms)
    side.pairs.push_back(code_pair(result, atom.column, abstract_value_of(atom.value), atom_pair_text(atom)));
  for (const ComparisonProposition& p : comparisons)
    side.pairs.push_back(
        code_pair(result, "__cmp:" + comparison_key_text(p), AbstractValue::of_bool(true), comparison_pair_text(p)));
  // The views are taken only after the last push_back: growing `pairs` moves its strings, and a
  // view of a short string kept inside its object would dangle.
  for (const CodePair& pair : side.pairs) texts.push_back(pair.text);
  side.comparisons = comparisons.size();
  side.text = fmt::format("{}", fmt::join(texts, " AND "));
  return side;
}

bool pair_holds(const StatePatternResult& result, size_t pattern, const CodePair& pair) {
  // Comes first because such a pair carries axis 0 and a default match, which would otherwise be
  // tested against an unrelated axis.
  if (pair.never) return false;
  const AxisCode& code = result.store.codes[pair.axis];
  return pair.match.holds(axis_code(code, pattern_words(result.store, pattern)));
}

bool satisfies(const StatePatternResult& result, size_t pattern, const Side& side) {
  // all_of is true for an empty side: an invariant without a when side applies to each pattern,
  // and one without a then side is never broken.
  return std::all_of(side.pairs.begin(), side.pairs.end(),
                     [&](const CodePair& pair) { return pair_holds(result, pattern, pair); });
}

// Pattern texts, each built once and only for patterns that witness something.
class Witnesses {
 public:
  explicit Witnesses(const StatePatternResult& result) : result_(result), texts_(result.patterns.size()) {}
  const std::string& operator()(size_t pattern) {
    if (!texts_[pattern]) {
      texts_[pattern] = pattern_text(result_, pattern);
      bytes_ += texts_[pattern]->capacity() + 1;
    }
    return *texts_[pattern];
  }
  uint64_t bytes() const { return bytes_; }

 private:
  const StatePatternResult& result_;
  std::vector<std::optional<std::string>> texts_;
  // Initialised from texts_, so it has to stay declared after it. The empty slots are charged up
  // front: the budget can run out on the number of patterns alone.
  uint64_t bytes_ = sizeof(std::optional<std::string>) * uint64_t{texts_.size()};
};

// The findings of the rules, counted against the budget as they come.
class Findings {
 public:
  // The diagnostics' records are taken out of held_ because within() adds them from the current
  // capacity, which changes as the vector grows; left in, they would count twice.
  Findings(StatePatternResult& result, const Witnesses& witnesses, uint64_t budget)
      : findings_(result.diagnostics),
        witnesses_(witnesses),
        budget_(budget),
        held_(state_result_bytes(result) - sizeof(StateFinding) * uint64_t{result.diagnostics.capacity()}) {}
  // False once the result and the witness texts hold more than the budget.
  bool add(StateFinding finding) {
    // The finding stays in the result even when it goes over the budget, so a caller that gets
    // false holds a partial list with that finding last.
    findings_.push_back(std::move(finding));
    held_ += state_finding_text_bytes(findings_.back());
    return within();
  }
  bool within() const {
    return held_ + sizeof(StateFinding) * uint64_t{findings_.capacity()} + witnesses_.bytes() <= budget_;
  }

 private:
  std::vector<StateFinding>& findings_;
  const Witnesses& witnesses_;
  uint64_t budget_;
  uint64_t held_;  // the patterns and the findings' texts; their records are counted by capacity
};

// The hint of an invariant broken in a pattern reached through triggered use cases.
std::optional<std::string> invariant_hint(const StateContext& context, const StatePatternResult& result,
                                          size_t pattern) {
  // Of the use cases in the pattern's via entries only the triggered ones are named: via ToB and
  // ToC with only ToC triggered gives a hint about ToC.
  std::vector<std::string_view> triggered;
  for (const ViaEntry* entry : pattern_via(result, pattern))
    if (context.index.triggered_usecase_ids.count(entry->usecase)) triggered.push_back(entry->usecase);
  if (triggered.empty()) return std::nullopt;
  return fmt::format(
      "triggered flow has no modeled upstream evidence for this invariant; if {} is only valid after an upstream "
      "event, set the evidence columns in the raising use case/event or model an explicit state guard",
      fmt::join(triggered, ", "));
}

}  // namespace

// Gives the text side_of would give but needs no analysed result, as it looks up no axes; the two
// have to stay alike in order and separator.
std::string condition_pair_texts(const std::vector<ValueAtom>& atoms,
                                 const std::vector<ComparisonProposition>& comparisons) {
  std::vector<std::string> parts;
  for (const ValueAtom& atom : atoms) parts.push_back(atom_pair_text(atom));
  for (const ComparisonProposition& p : comparisons) parts.push_back(comparison_pair_text(p));
  return fmt::format("{}", fmt::join(parts, " AND "));
}

bool check_single_entity_rules(const StateContext& context, EntityKey entity, StatePatternResult& result,
                               uint64_t memory_budget) {
  const Model& model = context.model;
  const StateIndex& index = context.index;
  const size_t patterns = result.patterns.size();
  const bool has_rules = !positions_in(index.forbidden_rules, entity).empty() ||
                         !positions_in(index.invariant_rules, entity).empty() ||
                         !positions_in(index.required_rules, entity).empty() ||
                         !positions_in(index.exclusive_rules, entity).empty();
  // Leaves before the witness slots are allocated and before the budget is looked at, so an entity
  // without rules passes whatever its size.
  if (!has_rules) return true;
  Witnesses witness(result);
  Findings findings(result, witness, memory_budget);
  if (!findings.within()) return false;

  // Rules run outside and patterns inside, so findings are ordered by kind, then by rule, then by
  // pattern; the tests compare that order.
  for (uint32_t position : positions_in(index.forbidden_rules, entity)) {
    const EntityCondition& condition = model.forbidden_rules[position].condition;
    const Side side = side_of(result, condition.atoms, condition.comparisons);
    std::optional<std::string> hint;
    // `s == b, on == false` makes 2 pairs and 0 comparisons: product hint. `s == c, k < m` makes 2
    // pairs and 1 comparison: comparison hint. A single pair gets none.
    if (side.pairs.size() >= 2) hint = side.comparisons > 0 ? kComparisonHint : kProductHint;
    for (size_t p = 0; p < patterns; ++p)
      if (satisfies(result, p, side) && !findings.add(finding::forbidden_reached(side.text, witness(p), hint)))
        return false;
  }
  for (uint32_t position : positions_in(index.invariant_rules, entity)) {
    const InvariantRule& rule = model.invariant_rules[position];
    const Side when = side_of(result, rule.when_atoms, rule.when_comparisons);
    const Side then = side_of(result, rule.then_atoms, rule.then_comparisons);
    for (size_t p = 0; p < patterns; ++p)
      if (satisfies(result, p, when) && !satisfies(result, p, then) &&
          !findings.add(
              finding::invariant_violated(when.text, then.text, witness(p), invariant_hint(context, result, p))))
        return false;
  }
  for (uint32_t position : positions_in(index.required_rules, entity)) {
    const EntityCondition& condition = model.required_rules[position].condition;
    const Side side = side_of(result, condition.atoms, condition.comparisons);
    for (size_t p = 0; p < patterns; ++p)
      if (!satisfies(result, p, side) && !findings.add(finding::required_missing(side.text, witness(p))))
        return false;
  }
  // Counts the pairs that hold instead of asking for all of them: with `s == c, on == true, k < m`
  // a pattern s=c, on=false, k<m=true has 2 of 3 and is reported, naming just those two.
  for (uint32_t position : positions_in(index.exclusive_rules, entity)) {
    const EntityCondition& condition = model.exclusive_rules[position].condition;
    const Side side = side_of(result, condition.atoms, condition.comparisons);
    for (size_t p = 0; p < patterns; ++p) {
      std::vector<std::string_view> holding;
      for (const CodePair& pair : side.pairs)
        if (pair_holds(result, p, pair)) holding.push_back(pair.text);
      if (holding.size() >= 2 &&
          !findings.add(finding::exclusive_co_occur(fmt::format("{}", fmt::join(holding, " AND ")), witness(p))))
        return false;
    }
  }
  return true;
}

}  // namespace trovlet
