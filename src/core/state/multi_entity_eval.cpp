/*
 * Evaluates rules that span several entities by walking the cross product of their derived state
 * patterns and turning violating combinations into findings. Both kinds of rule go through
 * evaluate_constraint, which lays out one pattern set per entity, rejects a bad along path or too
 * large a product, and then runs a ConstraintWalk. Conditions are first planned against that
 * layout, so that each combination needs only slot and axis reads. The walk separates witnesses it
 * can attribute from those it cannot, and its close step adds at most one finding on what was not
 * evaluated. Slots are positions in the layout and stay valid because combinations keep its order.
 */
#include "core/state/multi_entity_eval.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include <fmt/format.h>

#include "core/state/multi_entity_texts.h"

namespace trovlet {

namespace {

// Marks "no position" both in ResultIndex and in the slot search of AlongLinks.
constexpr size_t kNone = SIZE_MAX;
constexpr uint64_t kSaturated = UINT64_MAX;

// The first layout entry of the entity, and the axis of the column there.
struct Lookup {
  // Position in the layout, and equally in any combination, since a combination is a copy of the
  // layout with other pattern numbers.
  size_t slot = 0;
  size_t axis = 0;
  // When set, slot and axis are just zeros and must not be used, so callers test this first.
  std::optional<std::string> error;
};

Lookup lookup_axis(const Model& model, const std::vector<CombinationEntry>& layout, EntityKey entity,
                   const std::string& column) {
  // A lambda, so that the name is formatted only when one of the two lookups fails.
  auto text = [&] { return fmt::format("{}.{}", model.entities.get(entity).id, column); };
  auto entry = std::find_if(layout.begin(), layout.end(), [&](const CombinationEntry& e) { return e.entity == entity; });
  if (entry == layout.end()) return {0, 0, text() + " is outside the evaluated entity combination"};
  std::optional<size_t> axis = find_axis(*entry->result, column);
  if (!axis) return {0, 0, text() + " is not a state axis in the derived patterns"};
  return {static_cast<size_t>(entry - layout.begin()), *axis, std::nullopt};
}

AtomPlan error_plan(std::string text) { return AtomPlan{AtomPlan::Kind::Error, std::move(text), 0, 0, {}, 0, 0}; }

// Resolves entity and column names once per constraint instead of once per combination. A failure
// becomes an Error plan rather than ending the planning, because another atom may still make the
// whole condition false.
AtomPlan plan_atom(const Model& model, const ConditionAtom& atom, const std::vector<CombinationEntry>& layout) {
  if (const auto* value = std::get_if<ConditionAtom::Value>(&atom.atom)) {
    const Lookup at = lookup_axis(model, layout, value->entity, value->column);
    if (at.error) return error_plan(*at.error);
    // Built from the codes of the whole result, so it fits all patterns of that slot; the walk
    // changes the pattern number but not the result.
    const AxisMatch match = axis_match(layout[at.slot].result->store.codes[at.axis], abstract_value_of(value->value));
    return AtomPlan{AtomPlan::Kind::Value, {}, at.slot, at.axis, match, 0, 0};
  }
  const auto& compare = std::get<ConditionAtom::Compare>(atom.atom);
  const Lookup left = lookup_axis(model, layout, compare.entity, compare.column);
  if (left.error) return error_plan(*left.error);
  const auto* column = std::get_if<QualifiedRhs::Column>(&compare.rhs.value);
  if (!column)
    return error_plan(fmt::format("{} compares against a non-state value that is not present in state patterns",
                                  comparison_atom_text(model, compare)));
  const Lookup right = lookup_axis(model, layout, column->entity, column->column);
  if (right.error) return error_plan(*right.error);
  // Checked after both lookups, so an unknown column is reported in preference to the operator.
  if (compare.op != CmpOp::Eq && compare.op != CmpOp::Ne)
    return error_plan(fmt::format("{} uses an order operator, but state patterns only contain abstract values",
                                  comparison_atom_text(model, compare)));
  return AtomPlan{compare.op == CmpOp::Eq ? AtomPlan::Kind::Equal : AtomPlan::Kind::NotEqual,
                  {}, left.slot, left.axis, {}, right.slot, right.axis};
}

// Serves Value atoms, whose match was built from the codes of this same axis.
uint32_t code_at(const std::vector<CombinationEntry>& combination, size_t slot, size_t axis) {
  const CombinationEntry& entry = combination[slot];
  return axis_code(entry.result->store.codes[axis], pattern_words(entry.result->store, entry.pattern));
}

// The saturating product of the pattern counts, an empty list counting 1.
uint64_t product_size(const std::vector<CombinationEntry>& layout) {
  uint64_t product = 1;
  for (const CombinationEntry& entry : layout) {
    // Counting at least 1 also keeps the next line from dividing by zero.
    const uint64_t n = std::max<uint64_t>(1, entry.result->patterns.size());
    // Tests by division before multiplying, so the product cannot wrap. With product 2^40 and n
    // 2^30, the quotient is 2^34 - 1, which is less than 2^40, so the result saturates. Once
    // saturated, it stays so for any further n.
    product = product > kSaturated / n ? kSaturated : product * n;
  }
  return product;
}

// Tries both directions, because a relate predicate is found only from its subject, and either
// entity may be that subject.
bool relate_joined(const Model& model, EntityKey a, EntityKey b) {
  auto joins = [&](EntityKey from, EntityKey to) {
    for (uint32_t position : relations_from(model, from)) {
      const Predicate& p = model.predicates[position];
      if (is_relate_kind(p.kind) && p.object == NodeId(to)) return true;
    }
    return false;
  };
  return joins(a, b) || joins(b, a);
}

std::string along_text(const Model& model, const std::vector<EntityKey>& along) {
  return entity_names_text(model, along);
}

// Returns none both without an along list and for a valid one; otherwise the first problem found.
// The list may hold more entities than the rule: for entities a and c, along(a, b, c) passes if
// a-b and b-c are each joined by a relate.
std::optional<std::string> check_along_path(const Model& model, const std::vector<EntityKey>& entities,
                                            const std::optional<std::vector<EntityKey>>& along) {
  if (!along) return std::nullopt;
  if (along->size() < 2) return "along(...) requires at least two entities in a relation path";
  std::vector<EntityKey> uncovered;
  for (EntityKey entity : entities)
    if (std::find(along->begin(), along->end(), entity) == along->end()) uncovered.push_back(entity);
  if (!uncovered.empty())
    return fmt::format("along({}) does not cover scoped entity {}", along_text(model, *along),
                       entity_names_text(model, uncovered));
  for (size_t i = 0; i + 1 < along->size(); ++i)
    if (!relate_joined(model, (*along)[i], (*along)[i + 1]))
      return fmt::format("along({}) references no relate path between {} and {}", along_text(model, *along),
                         model.entities.get((*along)[i]).id, model.entities.get((*along)[i + 1]).id);
  return std::nullopt;
}

// With an along list there is always a text. Without one, a text comes back only if every
// neighbouring pair in the rule's order is joined: for a, b, c where only a and c are related, the
// result is none and a global witness counts in full.
std::optional<std::string> global_product_warning(const Model& model, const std::vector<EntityKey>& entities,
                                                  const std::optional<std::vector<EntityKey>>& along) {
  if (along)
    return fmt::format(
        "along({}) has a global-product witness, but states currently tracks per-entity patterns only; linked "
        "instance reachability is not yet evaluated",
        along_text(model, *along));
  if (entities.size() < 2) return std::nullopt;
  for (size_t i = 0; i + 1 < entities.size(); ++i)
    if (!relate_joined(model, entities[i], entities[i + 1])) return std::nullopt;
  return fmt::format(
      "global cross-product has a witness across related entities, but states tracks per-entity patterns only; "
      "use .along({}) for linked-instance intent or remove the relate path for a true global-product rule",
      entity_names_text(model, entities));
}

// Whether the patterns of each consecutive along pair were reached through
// a common use case. The pairs' relate paths and places in the combination
// do not change from one combination to the next, so they are checked once.
class AlongLinks {
 public:
  // The layout must be complete at this point, since the slots are looked up here. An along entity
  // that has no slot in it makes every combination count as unlinked.
  AlongLinks(const Model& model, const std::vector<EntityKey>& along, const std::vector<CombinationEntry>& layout) {
    linkable_ = along.size() >= 2 && !layout.empty();
    for (size_t i = 0; linkable_ && i + 1 < along.size(); ++i) {
      const size_t a = slot_of(layout, along[i]);
      const size_t b = slot_of(layout, along[i + 1]);
      if (a == kNone || b == kNone || !relate_joined(model, along[i], along[i + 1])) linkable_ = false;
      // A failed pair is stored too, possibly with kNone, but linked returns before reading the
      // pairs when linkable_ is false.
      pairs_.emplace_back(a, b);
    }
  }

  // Neighbours need a use case in common, not the whole path. With use cases {1, 2}, {2, 3} and
  // {3} along three entities, both pairs share one, so the combination is linked although no use
  // case covers all three.
  bool linked(const std::vector<CombinationEntry>& combination) {
    if (!linkable_) return false;
    for (const auto& [a, b] : pairs_)
      if (!share_usecase(usecases(combination[a]), usecases(combination[b]))) return false;
    return true;
  }

 private:
  static size_t slot_of(const std::vector<CombinationEntry>& layout, EntityKey entity) {
    for (size_t i = 0; i < layout.size(); ++i)
      if (layout[i].entity == entity) return i;
    return kNone;
  }

  // The use cases of a pattern's via set as numbers, sorted; made once per pattern.
  const std::vector<uint32_t>& usecases(const CombinationEntry& entry) {
    auto [it, fresh] = via_usecases_.try_emplace({entry.result, entry.pattern});
    if (fresh) {
      // A use case seen for the first time gets the current map size as its number, so numbers run
      // 0, 1, 2 and so on; one seen before keeps its number. The numbers are shared across all
      // patterns, which is what makes two lists comparable.
      for (const ViaEntry* via : pattern_via(*entry.result, entry.pattern))
        it->second.push_back(number_.try_emplace(via->usecase, static_cast<uint32_t>(number_.size())).first->second);
      // The merge in share_usecase needs ascending order; repeated numbers do no harm.
      std::sort(it->second.begin(), it->second.end());
    }
    return it->second;
  }

  // Walks both sorted lists in step, advancing the smaller side. For {0, 3} and {1, 3} it skips 0,
  // then 1, and meets at 3. An empty list shares nothing.
  static bool share_usecase(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
      if (a[i] == b[j]) return true;
      a[i] < b[j] ? ++i : ++j;
    }
    return false;
  }

  struct PatternKeyHash {
    size_t operator()(const std::pair<const StatePatternResult*, size_t>& k) const {
      // The multiplication spreads neighbouring pattern numbers over the word before they are
      // mixed with the pointer.
      return std::hash<const void*>{}(k.first) ^ (k.second * 0x9E3779B97F4A7C15ull);
    }
  };

  bool linkable_ = false;
  std::vector<std::pair<size_t, size_t>> pairs_;
  std::unordered_map<std::string_view, uint32_t> number_;
  std::unordered_map<std::pair<const StatePatternResult*, size_t>, std::vector<uint32_t>, PatternKeyHash>
      via_usecases_;
};

// The texts of one constraint, made on first need: most constraints yield
// no finding at all.
struct ConstraintTexts {
  std::string entities;
  std::string label;
  std::string first;   // the condition, or the invariant's when
  std::string second;  // the invariant's then
};

// The walk of one constraint over the cross product of its pattern sets.
struct ConstraintWalk {
  // Model, entities and along list are kept as references, so the caller's objects must outlive
  // the walk.
  ConstraintWalk(const Model& m, const std::vector<EntityKey>& e, const std::optional<std::vector<EntityKey>>& a,
                 std::function<ConstraintTexts()> make)
      : model(m), entities(e), along_list(a), make_texts(std::move(make)) {}

  const Model& model;
  const std::vector<EntityKey>& entities;
  const std::optional<std::vector<EntityKey>>& along_list;
  std::function<ConstraintTexts()> make_texts;
  // One entry per entity of the rule, in the rule's order; the plans' slots index into it.
  std::vector<CombinationEntry> layout;
  std::vector<StateFinding> findings;
  size_t witnesses = 0;
  bool further_witness = false;
  // Set when a combination violates the rule but cannot be attributed to linked or independent
  // entities; close then reports the product warning.
  bool unattributed = false;
  // Kept aside during the walk, since it matters only if no witness turns up.
  std::optional<std::string> first_error;
  std::optional<AlongLinks> along;

  const ConstraintTexts& texts() {
    if (!texts_) texts_ = make_texts();
    return *texts_;
  }
  // The outer optional says whether the warning was worked out, the inner one whether there is
  // any. Without an along list, visit asks for it on each violating combination, so the relations
  // are searched only the first time.
  const std::optional<std::string>& product_warning() {
    if (!warning_) warning_ = global_product_warning(model, entities, along_list);
    return *warning_;
  }
  void not_evaluated(std::string reason) {
    findings.push_back(finding::multi_entity_not_evaluated(texts().entities, texts().label, std::move(reason)));
  }

  // Visits every combination in lexicographic order of pattern positions,
  // the last entity fastest. `violates` gives true, false, or an error.
  template <class Violates, class Witness>
  void walk(Violates&& violates, Witness&& witness_finding) {
    for (const CombinationEntry& entry : layout)
      if (entry.result->patterns.empty()) return;  // a set without patterns ends every branch
    std::vector<CombinationEntry> combination = layout;
    for (CombinationEntry& entry : combination) entry.pattern = 0;
    // Counts like an odometer. With 2 and 3 patterns it visits (0,0), (0,1), (0,2), then resets
    // the last and steps the first to reach (1,0), and ends after (1,2), when d has dropped to 0.
    // An empty layout is visited once.
    while (true) {
      visit(combination, violates, witness_finding);
      // Nothing later could change the report: past the limit, visit no longer records errors or
      // unattributed violations.
      if (further_witness) return;
      size_t d = combination.size();
      while (d > 0 && ++combination[d - 1].pattern == combination[d - 1].result->patterns.size())
        combination[--d].pattern = 0;
      if (d == 0) return;
    }
  }

  template <class Violates, class Witness>
  void visit(const std::vector<CombinationEntry>& combination, Violates& violates, Witness& witness_finding) {
    const bool full = witnesses >= kWitnessLimit;
    const EvalOutcome outcome = violates(combination);
    if (const auto* error = std::get_if<EvalError>(&outcome)) {
      // Copies the text, because it belongs to a plan that is gone by the time close runs.
      if (!full && !first_error) first_error = *error->text;
      return;
    }
    if (std::holds_alternative<EvalFalse>(outcome)) return;
    // With an along list the pair links decide. Without one, a violation counts only if no product
    // warning applies, that is, if the entities are not related throughout.
    const bool attributed = along ? along->linked(combination) : !product_warning();
    // Past the limit only the existence of one more witness is of interest.
    if (full) {
      // An unattributed violation leaves this false, and the walk goes on looking.
      further_witness = attributed;
      return;
    }
    if (!attributed) {
      unattributed = true;
      return;
    }
    std::vector<std::string> entries;
    for (const CombinationEntry& entry : combination) entries.push_back(witness_entry_text(*entry.result, entry.pattern));
    findings.push_back(witness_finding(texts(), fmt::format("{}", fmt::join(entries, "; "))));
    ++witnesses;
  }

  // Adds at most one finding, in order of weight. The warning is present whenever unattributed is
  // set: an along list always yields one, and otherwise its presence is what set the flag. An
  // evaluation error is dropped once any witness was found.
  void close() {
    if (unattributed)
      not_evaluated(*product_warning());
    else if (further_witness)
      not_evaluated(fmt::format("additional witness combinations omitted after {} diagnostics", kWitnessLimit));
    else if (witnesses == 0 && first_error)
      not_evaluated(*first_error);
  }

 private:
  std::optional<ConstraintTexts> texts_;
  std::optional<std::optional<std::string>> warning_;
};

// Decides one constraint: `walk_it` runs the walk once the pattern sets
// exist, the along path holds and the product is small enough.
template <class WalkIt>
std::vector<StateFinding> evaluate_constraint(const Model& model, const std::vector<StatePatternResult>& results,
                                              const ResultIndex& index, const std::vector<EntityKey>& entities,
                                              const std::optional<std::vector<EntityKey>>& along,
                                              std::function<ConstraintTexts()> make_texts, WalkIt&& walk_it) {
  if (!entities.empty() && index.empty()) return {};
  ConstraintWalk walk(model, entities, along, std::move(make_texts));
  for (EntityKey entity : entities) {
    const std::optional<size_t> at = index.find(entity);
    // An entity without a pattern result drops the whole constraint with no finding, even if the
    // other entities have one.
    if (!at) return {};
    // Points into results, which therefore must not be resized while the walk runs.
    walk.layout.push_back(CombinationEntry{entity, &results[*at], 0});
  }
  if (std::optional<std::string> error = check_along_path(model, entities, along)) {
    walk.not_evaluated(std::move(*error));
  } else if (const uint64_t product = product_size(walk.layout); product > kCrossProductCap) {
    walk.not_evaluated(fmt::format("cross-product has {} combinations, above cap {}", product, kCrossProductCap));
  } else {
    // Comes after the loop above because the links record slots of the finished layout.
    if (along) walk.along.emplace(model, *along, walk.layout);
    walk_it(walk);
    walk.close();
  }
  // The explicit move is needed, since returning a member of a local object would copy it.
  return std::move(walk.findings);
}

}  // namespace

ResultIndex::ResultIndex(const Model& model, const std::vector<StatePatternResult>& results,
                         const std::vector<EntityKey>& entity_of_result)
    : at_(model.entities.size(), kNone), count_(results.size()) {
  // Entity indexes start at 1, hence the subtraction. Entry i names the entity of results[i], and
  // the keys must be non-null and belong to this model.
  for (size_t i = 0; i < entity_of_result.size(); ++i) at_[entity_of_result[i].index - 1] = i;
}

std::optional<size_t> ResultIndex::find(EntityKey entity) const {
  // The zero test has to come first, as it keeps the subtraction from wrapping for a null key.
  if (entity.index == 0 || entity.index > at_.size() || at_[entity.index - 1] == kNone) return std::nullopt;
  return at_[entity.index - 1];
}

ConditionPlan plan_condition(const Model& model, const std::vector<ConditionAtom>& atoms,
                             const std::vector<CombinationEntry>& layout) {
  ConditionPlan plan;
  plan.atoms.reserve(atoms.size());
  for (const ConditionAtom& atom : atoms) plan.atoms.push_back(plan_atom(model, atom, layout));
  return plan;
}

// The atoms are joined by "and", and a false atom outweighs an error wherever it stands: an Error
// atom followed by a failing Value atom gives false. An error results only if all other atoms
// hold, and an empty condition is true. The returned error points into the plan, which must
// outlive it.
EvalOutcome eval_condition(const ConditionPlan& plan, const std::vector<CombinationEntry>& combination) {
  const std::string* error = nullptr;
  for (const AtomPlan& atom : plan.atoms) {
    bool holds = false;
    switch (atom.kind) {
      case AtomPlan::Kind::Error:
        if (!error) error = &atom.error;
        // Goes on to the next atom, passing over the test of holds below, which would otherwise
        // take the error for false.
        continue;
      case AtomPlan::Kind::Value:
        holds = atom.match.holds(code_at(combination, atom.slot, atom.axis));
        break;
      case AtomPlan::Kind::Equal:
      case AtomPlan::Kind::NotEqual: {
        const CombinationEntry& l = combination[atom.slot];
        const CombinationEntry& r = combination[atom.rhs_slot];
        // Compares pattern values rather than codes, because each axis has its own entry in its
        // store's codes.
        const bool equal = pattern_value(*l.result, l.pattern, atom.axis) == pattern_value(*r.result, r.pattern, atom.rhs_axis);
        // For NotEqual, differing values give false == false, so the atom holds.
        holds = equal == (atom.kind == AtomPlan::Kind::Equal);
        break;
      }
    }
    if (!holds) return EvalFalse{};
  }
  if (error) return EvalError{error};
  return EvalTrue{};
}

// Adds the finding to the diagnostics of each listed entity that has a result. Writing lags one
// entity behind, so that the earlier ones get copies and the last one gets the original by move.
// If none has a result, the finding is dropped.
void record_multi_entity_finding(const std::vector<EntityKey>& entities, const ResultIndex& index,
                                 std::vector<StatePatternResult>& results, StateFinding finding) {
  std::vector<StateFinding>* last = nullptr;
  for (EntityKey entity : entities)
    if (std::optional<size_t> at = index.find(entity)) {
      if (last) last->push_back(finding);
      last = &results[*at].diagnostics;
    }
  if (last) last->push_back(std::move(finding));
}

std::vector<StateFinding> multi_entity_forbidden_findings(const Model& model,
                                                          const std::vector<StatePatternResult>& results,
                                                          const ResultIndex& index, const MultiEntityForbidden& rule) {
  auto texts = [&] {
    std::string condition = condition_text(model, rule.condition);
    std::string label = fmt::format("forbidden({})", condition);
    return ConstraintTexts{entity_names_text(model, rule.entities), std::move(label), std::move(condition), {}};
  };
  return evaluate_constraint(model, results, index, rule.entities, rule.along, texts, [&](ConstraintWalk& walk) {
    // Planned inside the callback, where the layout is complete, and kept alive for the whole walk
    // because error outcomes point into it.
    const ConditionPlan plan = plan_condition(model, rule.condition, walk.layout);
    walk.walk([&](const auto& c) { return eval_condition(plan, c); },
              [&](const ConstraintTexts& t, std::string witness) {
                return finding::multi_entity_forbidden_reached(t.entities, t.first, std::move(witness), std::nullopt);
              });
  });
}

std::vector<StateFinding> multi_entity_invariant_findings(const Model& model,
                                                          const std::vector<StatePatternResult>& results,
                                                          const ResultIndex& index, const MultiEntityInvariant& rule) {
  auto texts = [&] {
    std::string when = condition_text(model, rule.when);
    std::string then = condition_text(model, rule.then);
    std::string label = fmt::format("multi_entity invariant when ({}) then ({})", when, then);
    return ConstraintTexts{entity_names_text(model, rule.entities), std::move(label), std::move(when),
                           std::move(then)};
  };
  return evaluate_constraint(model, results, index, rule.entities, rule.along, texts, [&](ConstraintWalk& walk) {
    const ConditionPlan when_plan = plan_condition(model, rule.when, walk.layout);
    const ConditionPlan then_plan = plan_condition(model, rule.then, walk.layout);
    walk.walk(
        [&](const auto& c) -> EvalOutcome {
          const EvalOutcome guard = eval_condition(when_plan, c);
          // A false guard means the invariant does not apply, which is no violation. A guard error
          // is passed on without looking at the then part.
          if (!std::holds_alternative<EvalTrue>(guard)) return guard;
          const EvalOutcome holds = eval_condition(then_plan, c);
          // Turns the result round, since the walk looks for violations: a then part that holds is
          // no violation, one that fails is a witness, and an error stays an error.
          if (std::holds_alternative<EvalTrue>(holds)) return EvalFalse{};
          if (std::holds_alternative<EvalFalse>(holds)) return EvalTrue{};
          return holds;
        },
        [&](const ConstraintTexts& t, std::string witness) {
          return finding::multi_entity_invariant_violated(t.entities, t.first, t.second, std::move(witness),
                                                          std::nullopt);
        });
  });
}

}  // namespace trovlet
