#include "core/state/pattern_exploration.h"

#include <algorithm>
#include <unordered_map>

#include "core/check/comparison.h"
#include "core/query/model_queries.h"
#include "core/state/pattern_codes.h"
#include "core/state/pattern_intern_set.h"
#include "support/ascii_case.h"

namespace trovlet {

namespace {

constexpr uint64_t kSaturatedBound = UINT64_MAX;
constexpr uint32_t kNoVia = UINT32_MAX;

// Where a condition or an assignment touches one word of a pattern.
struct WordMask {
  uint32_t word;
  uint64_t mask;
  uint64_t value;
};

// A transition step over codes: it applies where every guard word matches
// and no word of `guard_not` does.
struct CompiledStep {
  std::vector<WordMask> guard;
  // A guard of `present`, met by every value of the axis but null: the code
  // of null it must not hold.
  std::vector<WordMask> guard_not;
  std::vector<WordMask> assign;
  bool never_applies = false;  // a guard on a column that is no axis, or on a value no axis holds
  bool assigns = false;        // its assignment list is not empty
  uint32_t via = 0;            // its entry in the via table
  StepKind kind = StepKind::Update;
};

bool applies(const CompiledStep& step, std::span<const uint64_t> words) {
  if (step.never_applies) return false;
  for (const WordMask& g : step.guard)
    if ((words[g.word] & g.mask) != g.value) return false;
  for (const WordMask& g : step.guard_not)
    if ((words[g.word] & g.mask) == g.value) return false;
  return true;
}

// Writes `from` with the step's assignments into `to`; true when that
// changed a word.
bool apply_step(const CompiledStep& step, std::span<const uint64_t> from, std::span<uint64_t> to) {
  for (size_t w = 0; w < from.size(); ++w) to[w] = from[w];
  bool changed = false;
  for (const WordMask& a : step.assign) {
    const uint64_t next = (from[a.word] & ~a.mask) | a.value;
    changed |= next != from[a.word];
    to[a.word] = next;
  }
  return changed;
}

// Adds one axis code to a list of word masks: for a guard, false when it
// contradicts an earlier pair on the same axis; for an assignment the later
// pair wins.
bool add_code(std::vector<WordMask>& masks, const AxisCode& code, uint32_t value, bool later_wins) {
  if (code.bits == 0) return true;
  const uint64_t mask = ((uint64_t{1} << code.bits) - 1) << code.shift;
  const uint64_t bits = uint64_t{value} << code.shift;
  auto it = std::find_if(masks.begin(), masks.end(), [&](const WordMask& m) { return m.word == code.word; });
  if (it == masks.end()) {
    masks.push_back({code.word, mask, bits});
    return true;
  }
  if (!later_wins && (it->mask & mask) && (it->value & mask) != bits) return false;
  it->mask |= mask;
  it->value = (it->value & ~mask) | bits;
  return true;
}

// The default of the axis's column, as an abstract value.
AbstractValue column_default_value(const EntityRecord& entity, const StateAxis& axis) {
  if (axis.domain.kind == AxisDomainKind::Comparison) return AbstractValue::of_bool(false);
  const ColumnDef* column = find_column(entity, axis.column);
  const std::optional<std::string> none;
  const std::optional<std::string>& text = column ? column->default_val : none;
  switch (column ? column->column_type.kind : ColumnTypeKind::Int) {
    // `@default(TRUE)` means true; the TLA+ export reads it so too.
    case ColumnTypeKind::Bool: return AbstractValue::of_bool(text && equal_ignoring_ascii_case(*text, "true"));
    case ColumnTypeKind::Enum: {
      const std::vector<std::string>& variants = column->column_type.variants;
      if (const std::string* named = named_enum_default(*column)) return AbstractValue::of_variant(*named);
      // The grammar gives every Enum a variant; a hand-made one without gets null.
      return variants.empty() ? AbstractValue::null() : AbstractValue::of_variant(variants.front());
    }
    default: return !text || equal_ignoring_ascii_case(*text, "null") ? AbstractValue::null() : AbstractValue::present();
  }
}

// The use cases an effect is attributed to: its use case, or the raisers
// of its event, those in scope only.
std::vector<UseCaseKey> scoped_attributed_usecases(const StateContext& context, NodeId actor) {
  std::vector<UseCaseKey> out;
  if (std::optional<UseCaseKey> usecase = actor.as<NodeKind::UseCase>()) out.push_back(*usecase);
  if (std::optional<EventKey> event = actor.as<NodeKind::Event>()) out = event_raisers(context.model, *event);
  std::erase_if(out, [&](UseCaseKey u) { return !usecase_in_scope(context, u); });
  return out;
}

struct Exploration {
  StatePatternResult& result;
  std::vector<CompiledStep> compiled;
  PatternInternSet interned;
  uint64_t cap = 0;
  // What the store's vectors and the intern set may hold at once, counted
  // at their largest: while one grows, its old and new blocks are both held.
  uint64_t budget = UINT64_MAX;
  uint64_t row_bytes = 0;  // what one pattern takes in the store
  uint64_t room = 0;       // patterns the store holds before it grows
  // Positions are 32-bit: past this an exploration stops as at the cap.
  static constexpr uint64_t kPositionLimit = UINT32_MAX - 1;
  ExplorationOutcome outcome;

  PatternStore& store() { return result.store; }
  std::span<const uint64_t> words_of(size_t pattern) const { return pattern_words(result.store, pattern); }
  std::span<uint64_t> via_of(size_t pattern) {
    if (result.store.via_words == 0) return {};
    return {result.store.via.data() + pattern * result.store.via_words, result.store.via_words};
  }

  void set_via(size_t pattern, uint32_t entry) {
    via_of(pattern)[entry / 64] |= uint64_t{1} << (entry % 64);
  }

  enum class Interned : uint8_t { Known, Added, Refused, OverBudget };

  // Room for one more pattern within the budget: the store grows by
  // doubling up to the cap, or by what the budget still allows; then the
  // intern set, by doubling. False when the budget cannot take it.
  bool make_room() {
    const uint64_t n = result.patterns.size();
    uint64_t rows = room;
    if (n >= room) {
      const uint64_t held = room * row_bytes + interned.bytes_held();
      if (held > budget) return false;
      rows = std::min(std::max(n + 1, std::min(room == 0 ? uint64_t{16} : 2 * room, cap)), (budget - held) / row_bytes);
      if (rows <= n) return false;
    }
    const uint64_t held = rows * row_bytes + interned.bytes_held();
    if (const uint64_t growth = interned.bytes_to_insert(); held > budget || growth > budget - held) return false;
    if (rows != room) {
      store().values.reserve(rows * store().value_words);
      store().via.reserve(rows * store().via_words);
      result.patterns.reserve(rows);
      room = rows;
    }
    return true;
  }

  // Interns a values map reached with the via set `via` plus the entry
  // `extra` (kNoVia for none). A known map gains the entries; a new one is
  // added when `may_add` (the cap) and the budget allow it.
  Interned intern(std::span<const uint64_t> words, bool is_initial, std::span<const uint64_t> via, uint32_t extra,
                  bool may_add) {
    return intern(words, hash_pattern_words(words), is_initial, via, extra, may_add);
  }
  Interned intern(std::span<const uint64_t> words, uint64_t hash, bool is_initial, std::span<const uint64_t> via,
                  uint32_t extra, bool may_add) {
    auto lookup = [this](uint32_t p) { return words_of(p); };
    if (std::optional<uint32_t> known = interned.find(words, hash, lookup)) {
      std::span<uint64_t> target = via_of(*known);
      for (size_t w = 0; w < target.size(); ++w) target[w] |= via[w];
      if (extra != kNoVia) set_via(*known, extra);
      return Interned::Known;
    }
    if (!may_add || result.patterns.size() >= kPositionLimit) return Interned::Refused;
    if (!make_room()) {
      outcome.over_budget = true;
      return Interned::OverBudget;
    }
    const auto position = static_cast<uint32_t>(result.patterns.size());
    store().values.insert(store().values.end(), words.begin(), words.end());
    store().via.insert(store().via.end(), via.begin(), via.end());
    result.patterns.push_back(StatePattern{is_initial, false});
    if (extra != kNoVia) set_via(position, extra);
    interned.insert(position, hash, words, lookup);
    return Interned::Added;
  }
};

// The via table: every (BUC, use case) of the steps, in via order.
void build_via_table(PatternStore& store, const std::vector<TransitionStep>& steps) {
  for (const TransitionStep& step : steps)
    store.via_entries.push_back(
        ViaEntry{step.buc ? std::optional<std::string>(*step.buc) : std::nullopt, std::string(step.name)});
  std::sort(store.via_entries.begin(), store.via_entries.end());
  store.via_entries.erase(std::unique(store.via_entries.begin(), store.via_entries.end()), store.via_entries.end());
  store.via_words = words_for_bits(store.via_entries.size());
}

uint32_t via_position(const PatternStore& store, const TransitionStep& step) {
  const ViaEntry entry{step.buc ? std::optional<std::string>(*step.buc) : std::nullopt, std::string(step.name)};
  return static_cast<uint32_t>(std::lower_bound(store.via_entries.begin(), store.via_entries.end(), entry) -
                               store.via_entries.begin());
}

std::vector<CompiledStep> compile_steps(const std::vector<TransitionStep>& steps, const PatternStore& store,
                                        const std::unordered_map<std::string_view, size_t>& axis_at) {
  std::vector<CompiledStep> compiled;
  compiled.reserve(steps.size());
  for (const TransitionStep& step : steps) {
    CompiledStep c;
    c.kind = step.kind;
    c.assigns = !step.assignments.empty();
    c.via = via_position(store, step);
    for (const StepPair& pair : step.guard) {
      auto axis = axis_at.find(pair.column);
      if (axis == axis_at.end()) {
        c.never_applies = true;
        break;
      }
      const AxisCode& code = store.codes[axis->second];
      const AxisMatch match = axis_match(code, pair.value);
      if (match.other_than) {
        // One mask per axis: a step is barred where any of them holds null.
        // An axis of one value holds code 0 in every pattern.
        if (code.bits == 0) {
          c.never_applies = !match.holds(0);
        } else if (match.code != AxisCode::kNoCode) {
          c.guard_not.push_back(
              {code.word, ((uint64_t{1} << code.bits) - 1) << code.shift, uint64_t{match.code} << code.shift});
        }
        if (c.never_applies) break;
        continue;
      }
      if (match.code == AxisCode::kNoCode || !add_code(c.guard, code, match.code, false)) {
        c.never_applies = true;
        break;
      }
    }
    for (const StepPair& pair : step.assignments) {
      auto axis = axis_at.find(pair.column);
      if (axis == axis_at.end()) continue;  // only axes are held in patterns
      const AxisCode& code = store.codes[axis->second];
      add_code(c.assign, code, *find_axis_code(code, pair.value), true);
    }
    compiled.push_back(std::move(c));
  }
  return compiled;
}

void report_unreachable_variants(StatePatternResult& result) {
  const PatternStore& store = result.store;
  for (size_t axis = 0; axis < result.axes.size(); ++axis) {
    const AxisDomain& domain = result.axes[axis].domain;
    if (domain.kind != AxisDomainKind::Enum) continue;
    const AxisCode& code = store.codes[axis];
    std::vector<bool> seen(code.values.size(), false);
    for (size_t p = 0; p < result.patterns.size(); ++p) seen[axis_code(code, pattern_words(store, p))] = true;
    for (const std::string& variant : domain.variants) {
      const std::optional<uint32_t> at = find_axis_code(code, AbstractValue::of_variant(variant));
      if (!at || !seen[*at])
        result.diagnostics.push_back(finding::unreachable_variant(result.axes[axis].column, variant));
    }
  }
}

}  // namespace

uint64_t hash_pattern_words(std::span<const uint64_t> words) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ words.size();
  for (uint64_t w : words) {
    h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
  }
  return h;
}

uint64_t pattern_bound(const std::vector<StateAxis>& axes) {
  uint64_t bound = 1;
  for (const StateAxis& axis : axes) {
    const uint64_t size = axis_domain_size(axis.domain);
    if (size != 0 && bound > kSaturatedBound / size) bound = kSaturatedBound;
    else bound *= size;
  }
  return bound;
}

void add_comparison_effect_steps(const StateContext& context, EntityKey entity, const std::vector<StateAxis>& axes,
                                 std::vector<TransitionStep>& steps) {
  const Model& model = context.model;
  std::unordered_map<std::string_view, std::vector<size_t>> by_name;
  for (size_t i = 0; i < steps.size(); ++i) by_name[steps[i].name].push_back(i);
  for (uint32_t position : positions_in(context.index.comparison_effects, entity)) {
    const ComparisonEffect& effect = model.comparison_effects[position];
    const std::string label = "__cmp:" + comparison_key_text(effect.proposition);
    auto axis = std::find_if(axes.begin(), axes.end(), [&](const StateAxis& a) { return a.column == label; });
    if (axis == axes.end()) continue;
    const StepPair pair{axis->column, AbstractValue::of_bool(effect.value)};
    for (UseCaseKey usecase : scoped_attributed_usecases(context, effect.actor)) {
      const std::string_view id = model.usecases.get(usecase).id;
      std::vector<size_t>& named = by_name[id];
      for (size_t i : named) {
        std::vector<StepPair>& assignments = steps[i].assignments;
        if (std::none_of(assignments.begin(), assignments.end(),
                         [&](const StepPair& p) { return p.column == pair.column; }))
          assignments.push_back(pair);
      }
      if (named.empty()) {
        named.push_back(steps.size());
        steps.push_back(TransitionStep{id, {}, {pair}, buc_of(context, usecase), StepKind::Update});
      }
    }
  }
}

ExplorationOutcome explore_patterns(const StateContext& context, EntityKey entity, std::vector<TransitionStep>& steps,
                                    const ExplorationLimits& limits, StatePatternResult& result) {
  add_comparison_effect_steps(context, entity, result.axes, steps);
  const EntityRecord& record = context.model.entities.get(entity);
  PatternStore& store = result.store;
  store = PatternStore{};
  store.codes = initial_axis_codes(result.axes);
  store.key_order = column_key_order(result.axes);

  std::unordered_map<std::string_view, size_t> axis_at;
  for (size_t i = 0; i < result.axes.size(); ++i) axis_at.try_emplace(result.axes[i].column, i);
  std::vector<uint32_t> base_codes;
  for (size_t i = 0; i < result.axes.size(); ++i)
    base_codes.push_back(intern_axis_value(store.codes[i], column_default_value(record, result.axes[i])));
  for (const TransitionStep& step : steps)
    for (const StepPair& pair : step.assignments) {
      auto axis = axis_at.find(pair.column);
      if (axis != axis_at.end()) intern_axis_value(store.codes[axis->second], pair.value);
    }
  lay_out_codes(store);
  build_via_table(store, steps);

  Exploration run{result, compile_steps(steps, store, axis_at), {}, limits.cap, limits.memory_budget, 0, 0, {}};
  run.row_bytes = 8 * (uint64_t{store.value_words} + store.via_words) + sizeof(StatePattern);

  std::vector<uint64_t> base(store.value_words, 0);
  for (size_t i = 0; i < base_codes.size(); ++i) put_axis_code(store.codes[i], base, base_codes[i]);
  std::vector<uint64_t> words(store.value_words);

  // Seeds: every creation step applied to the defaults, guards unread and
  // whatever the cap; without any, the defaults themselves.
  const std::vector<uint64_t> no_via(store.via_words, 0);
  bool seeded = false;
  for (const CompiledStep& step : run.compiled) {
    if (step.kind != StepKind::Create) continue;
    seeded = true;
    apply_step(step, base, words);
    if (run.intern(words, true, no_via, step.via, true) == Exploration::Interned::OverBudget) return run.outcome;
  }
  if (!seeded) {
    result.diagnostics.push_back(finding::no_creation_path());
    run.outcome.no_creation_path = true;
    if (run.intern(base, true, no_via, kNoVia, true) == Exploration::Interned::OverBudget) return run.outcome;
  }

  // Breadth first: the pattern list is the queue, since every new pattern
  // is appended once and taken in order. A pattern's successors are worked
  // out first and their slots asked for, then interned in step order: the
  // lookups, which miss the cache on large explorations, overlap.
  std::vector<uint64_t> current(store.value_words);
  std::vector<uint64_t> current_via(store.via_words);
  std::vector<uint64_t> successors(run.compiled.size() * store.value_words);
  struct Successor {
    uint64_t hash;
    uint32_t via;
  };
  std::vector<Successor> pending;
  pending.reserve(run.compiled.size());
  for (size_t i = 0; i < result.patterns.size(); ++i) {
    std::span<const uint64_t> at = run.words_of(i);
    std::copy(at.begin(), at.end(), current.begin());
    std::span<const uint64_t> at_via = run.via_of(i);
    std::copy(at_via.begin(), at_via.end(), current_via.begin());
    pending.clear();
    for (const CompiledStep& step : run.compiled) {
      if (step.kind == StepKind::Create || !applies(step, current)) continue;
      if (step.kind != StepKind::Update) {
        result.patterns[i].is_terminal = true;
        run.set_via(i, step.via);
        continue;
      }
      if (!step.assigns) {
        run.set_via(i, step.via);
        continue;
      }
      std::span<uint64_t> next(successors.data() + pending.size() * store.value_words, store.value_words);
      if (!apply_step(step, current, next)) continue;
      pending.push_back(Successor{hash_pattern_words(next), step.via});
      run.interned.prefetch(pending.back().hash);
    }
    for (size_t k = 0; k < pending.size(); ++k) {
      std::span<const uint64_t> next(successors.data() + k * store.value_words, store.value_words);
      switch (run.intern(next, pending[k].hash, false, current_via, pending[k].via, result.patterns.size() < limits.cap)) {
        case Exploration::Interned::Refused: result.truncated = true; break;
        case Exploration::Interned::OverBudget: return run.outcome;
        case Exploration::Interned::Known:
        case Exploration::Interned::Added: break;
      }
    }
  }
  run.outcome.truncated = result.truncated;
  if (result.truncated) result.diagnostics.push_back(finding::pattern_cap_reached(limits.cap, pattern_bound(result.axes)));

  // A pattern with no update that changes something, and no delete, that
  // applies to it is terminal.
  std::vector<const CompiledStep*> onward;
  for (const CompiledStep& step : run.compiled)
    if ((step.kind == StepKind::Update && step.assigns) || step.kind == StepKind::Delete) onward.push_back(&step);
  for (size_t i = 0; i < result.patterns.size(); ++i) {
    if (result.patterns[i].is_terminal) continue;
    std::span<const uint64_t> at = run.words_of(i);
    result.patterns[i].is_terminal =
        std::none_of(onward.begin(), onward.end(), [&](const CompiledStep* s) { return applies(*s, at); });
  }
  report_unreachable_variants(result);
  return run.outcome;
}

}  // namespace trovlet
