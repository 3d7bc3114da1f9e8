#pragma once
// The result of the state-pattern analysis, one StatePatternResult per
// entity: its axes, its reachable patterns, its findings. The `states`
// reports, the `check` warnings and the state types read it.
//
// A pattern holds one abstract value per axis. It is kept as a code per
// axis, packed into 64-bit words, and its via set as a bitset over the
// result's via entries, so that an exploration of a million patterns costs a
// few words each; the accessors below give the values and texts.

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/statement_records.h"
#include "core/state/state_finding.h"
#include "support/text_positions.h"

namespace trovlet {

enum class AbstractValueKind : uint8_t { Variant, Bool, Present, Null };

// The abstract value of one axis in one pattern.
struct AbstractValue {
  AbstractValueKind kind = AbstractValueKind::Null;
  bool flag = false;    // Bool only
  std::string variant;  // Variant only

  static AbstractValue of_variant(std::string name) { return {AbstractValueKind::Variant, false, std::move(name)}; }
  static AbstractValue of_bool(bool value) { return {AbstractValueKind::Bool, value, {}}; }
  static AbstractValue present() { return {AbstractValueKind::Present, false, {}}; }
  static AbstractValue null() { return {AbstractValueKind::Null, false, {}}; }

  // Same kind and, for Variant, the same text; for Bool, the same flag.
  friend bool operator==(const AbstractValue& a, const AbstractValue& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == AbstractValueKind::Variant) return a.variant == b.variant;
    if (a.kind == AbstractValueKind::Bool) return a.flag == b.flag;
    return true;
  }
};

// Whether `value` meets what a rule asks for: `present` is met by every
// value but null, any other by itself.
inline bool abstract_value_meets(const AbstractValue& value, const AbstractValue& wanted) {
  if (wanted.kind == AbstractValueKind::Present) return value.kind != AbstractValueKind::Null;
  return value == wanted;
}

// An effect or condition value as the patterns see it: Variant, Bool and
// Null as they are, an integer or `present` as Present.
AbstractValue abstract_value_of(const EffectValue& value);

// The variant's text; "true", "false", "present" or "null".
std::string abstract_value_plain_text(const AbstractValue& value);
// As the plain text, but Present with a type text reads "present:{type}".
std::string abstract_value_text(const AbstractValue& value, const std::optional<std::string>& type_text);

enum class AxisDomainKind : uint8_t { Enum, Bool, Nullable, Comparison };

struct AxisDomain {
  AxisDomainKind kind = AxisDomainKind::Bool;
  std::vector<std::string> variants;     // Enum: the column's variants in declaration order
  std::optional<std::string> type_text;  // Nullable: always absent as the analysis fills it
  std::string proposition;               // Comparison: the comparison's key text

  friend bool operator==(const AxisDomain&, const AxisDomain&) = default;
};

// Enum: its number of variants; every other domain: 2.
uint64_t axis_domain_size(const AxisDomain& domain);

struct StateAxis {
  // The column's name; "__cmp:" and the key text for a comparison axis.
  std::string column;
  AxisDomain domain;

  friend bool operator==(const StateAxis&, const StateAxis&) = default;
};

// One step that led to a pattern: its use case and the BUC holding it.
struct ViaEntry {
  std::optional<std::string> buc;
  std::string usecase;

  // By BUC (absent first, then bytes), then by use case.
  friend auto operator<=>(const ViaEntry&, const ViaEntry&) = default;
  friend bool operator==(const ViaEntry&, const ViaEntry&) = default;
};

struct StatePattern {
  bool is_initial = false;   // a seed of the exploration
  bool is_terminal = false;  // no way onward, or a terminal step applies
};

// The codes of one axis: code c stands for values[c]. The domain's own
// values come first, in domain order; a value an effect puts on the axis
// outside its domain (null on a nullable Enum column) follows. Add values
// with intern_axis_value, which keeps the lookups.
struct AxisCode {
  static constexpr uint32_t kNoCode = UINT32_MAX;
  std::vector<AbstractValue> values;
  uint32_t word = 0;  // where the code sits in a pattern's words
  uint8_t shift = 0;
  uint8_t bits = 0;  // 0 when the axis has one value only
  // The code of each value: a variant's by its text, so that a lookup
  // costs the same however many variants an Enum has; false, true,
  // present and null in this order.
  TextPositions variant_codes;
  std::array<uint32_t, 4> other_codes{kNoCode, kNoCode, kNoCode, kNoCode};
};

// The code of `value` on the axis; none when its table lacks the value.
std::optional<uint32_t> find_axis_code(const AxisCode& code, const AbstractValue& value);

// What a rule's value asks of an axis: its code, or, for `present`, any
// code but null's, since every value of the column but null is one present
// (an Enum's variants, a Bool's truth values). Never where the axis lacks
// the value.
struct AxisMatch {
  uint32_t code = AxisCode::kNoCode;
  bool other_than = false;  // holds at every code but `code`

  bool holds(uint32_t at) const { return other_than ? at != code : at == code; }
};
AxisMatch axis_match(const AxisCode& code, const AbstractValue& value);

// Where the patterns of one result keep their values and via sets.
struct PatternStore {
  std::vector<AxisCode> codes;      // one per axis, in axis order
  std::vector<uint32_t> key_order;  // axis positions in byte order of their columns
  uint32_t value_words = 0;         // words per pattern
  std::vector<uint64_t> values;     // value_words per pattern, pattern after pattern
  std::vector<ViaEntry> via_entries;  // every entry any pattern names, in via order
  uint32_t via_words = 0;             // words per via set
  std::vector<uint64_t> via;          // via_words per pattern; bit i names via_entries[i]
};

struct StatePatternResult {
  std::string entity_id;
  std::string entity_label;
  std::vector<StateAxis> axes;
  // In discovery order; a pattern's position is its index ("idx").
  std::vector<StatePattern> patterns;
  std::vector<StateFinding> diagnostics;
  bool truncated = false;         // the cap refused at least one new pattern
  bool no_creation_path = false;  // seeded from the column defaults
  PatternStore store;
};

// The codes of a pattern of the store, one word after another.
inline std::span<const uint64_t> pattern_words(const PatternStore& store, size_t pattern) {
  if (store.value_words == 0) return {};
  return {store.values.data() + pattern * store.value_words, store.value_words};
}
inline uint32_t axis_code(const AxisCode& code, std::span<const uint64_t> words) {
  if (code.bits == 0) return 0;
  return static_cast<uint32_t>((words[code.word] >> code.shift) & ((uint64_t{1} << code.bits) - 1));
}

// The value of axis `axis` in pattern `pattern`.
const AbstractValue& pattern_value(const StatePatternResult& result, size_t pattern, size_t axis);
// The first axis with this column; none when there is none.
std::optional<size_t> find_axis(const StatePatternResult& result, std::string_view column);
// The pattern's value at this column; null when no axis has the column.
const AbstractValue* find_pattern_value(const StatePatternResult& result, size_t pattern, std::string_view column);

struct PatternEntry {
  std::string_view column;
  const AbstractValue* value;
};
// The pattern's values keyed by column, in byte order of the columns.
std::vector<PatternEntry> pattern_values(const StatePatternResult& result, size_t pattern);
// The pattern's via set, in via order.
std::vector<const ViaEntry*> pattern_via(const StatePatternResult& result, size_t pattern);
// Calls `f` with the position (in result.store.via_entries) of every entry of
// the pattern's via set, in via order, without gathering them.
template <class F>
void for_each_via_entry(const StatePatternResult& result, size_t pattern, F&& f) {
  const PatternStore& store = result.store;
  const uint64_t* bits = store.via.data() + pattern * store.via_words;
  for (uint32_t w = 0; w < store.via_words; ++w)
    for (uint64_t word = bits[w]; word != 0; word &= word - 1)
      f(size_t{w} * 64 + static_cast<size_t>(std::countr_zero(word)));
}

// The bytes the result holds in its patterns and findings, as allocated.
uint64_t state_result_bytes(const StatePatternResult& result);
// The bytes one finding holds beyond its own record: its texts.
uint64_t state_finding_text_bytes(const StateFinding& finding);

// "{column}={value}" for every value in column order, joined by ", "; the
// empty text for a pattern without values.
std::string pattern_text(const StatePatternResult& result, size_t pattern);

// Builds patterns from written-out rows, for callers that make results by
// hand (tests, fixtures): each row holds one value per axis, in axis order.
struct PatternRow {
  std::vector<AbstractValue> values;
  std::vector<ViaEntry> via;
  bool is_initial = false;
  bool is_terminal = false;
};
void set_patterns(StatePatternResult& result, const std::vector<PatternRow>& rows);

}  // namespace trovlet
