/*
 * Gives the abstract values of an axis small integer codes, packs one code per axis into the
 * 64-bit words of a pattern, and reads patterns back as values and text. An axis table starts with
 * the values of its domain and grows by interning. Laying out the codes then fixes the place and
 * width of each axis, so it has to follow the last new value. Readers go the other way, from words
 * to code to table entry, and what they return largely points into the result.
 */
#include "core/state/state_result.h"

#include <algorithm>
#include <bit>

#include <fmt/format.h>

#include "core/state/pattern_codes.h"
#include "support/check.h"

namespace trovlet {

AbstractValue abstract_value_of(const EffectValue& value) {
  if (const auto* v = std::get_if<EffectValue::Variant>(&value.value)) return AbstractValue::of_variant(v->name);
  if (const auto* v = std::get_if<EffectValue::Bool>(&value.value)) return AbstractValue::of_bool(v->value);
  if (std::holds_alternative<EffectValue::Null>(value.value)) return AbstractValue::null();
  return AbstractValue::present();
}

std::string abstract_value_plain_text(const AbstractValue& value) {
  switch (value.kind) {
    case AbstractValueKind::Variant: return value.variant;
    case AbstractValueKind::Bool: return value.flag ? "true" : "false";
    case AbstractValueKind::Present: return "present";
    case AbstractValueKind::Null: return "null";
  }
  // Reached only when kind holds none of the enumerators; the switch covers them all.
  return "null";
}

std::string abstract_value_text(const AbstractValue& value, const std::optional<std::string>& type_text) {
  if (value.kind == AbstractValueKind::Present && type_text) return "present:" + *type_text;
  return abstract_value_plain_text(value);
}

uint64_t axis_domain_size(const AxisDomain& domain) {
  return domain.kind == AxisDomainKind::Enum ? domain.variants.size() : 2;
}

// The order here fixes the codes: false 0 and true 1, null 0 and present 1. Enum variants pass
// through a temporary table, so a repeated variant keeps its first place and takes no second code.
std::vector<AbstractValue> domain_values(const AxisDomain& domain) {
  switch (domain.kind) {
    case AxisDomainKind::Enum: {
      AxisCode code;
      code.values.reserve(domain.variants.size());
      for (const std::string& variant : domain.variants) intern_axis_value(code, AbstractValue::of_variant(variant));
      return std::move(code.values);
    }
    case AxisDomainKind::Bool:
    case AxisDomainKind::Comparison: return {AbstractValue::of_bool(false), AbstractValue::of_bool(true)};
    case AxisDomainKind::Nullable: return {AbstractValue::null(), AbstractValue::present()};
  }
  return {};
}

std::vector<AxisCode> initial_axis_codes(const std::vector<StateAxis>& axes) {
  std::vector<AxisCode> codes(axes.size());
  for (size_t axis = 0; axis < axes.size(); ++axis) {
    std::vector<AbstractValue> values = domain_values(axes[axis].domain);
    codes[axis].values.reserve(values.size());
    for (const AbstractValue& value : values) intern_axis_value(codes[axis], value);
  }
  return codes;
}

namespace {

// The slot of a value other than a variant in other_codes.
size_t other_slot(const AbstractValue& value) {
  // Null and Variant both end at slot 3, so callers must handle variants before they ask for a
  // slot.
  switch (value.kind) {
    case AbstractValueKind::Bool: return value.flag ? 1 : 0;
    case AbstractValueKind::Present: return 2;
    case AbstractValueKind::Null:
    case AbstractValueKind::Variant: break;
  }
  return 3;
}

}  // namespace

std::optional<uint32_t> find_axis_code(const AxisCode& code, const AbstractValue& value) {
  if (value.kind == AbstractValueKind::Variant)
    return code.variant_codes.find(value.variant,
                                   [&](uint32_t c) -> std::string_view { return code.values[c].variant; });
  const uint32_t at = code.other_codes[other_slot(value)];
  if (at == AxisCode::kNoCode) return std::nullopt;
  return at;
}

// A missing value leaves kNoCode, which no real code equals. For `present` on an axis without null
// this makes the match hold at every code; for another missing value it holds at none.
AxisMatch axis_match(const AxisCode& code, const AbstractValue& value) {
  if (value.kind == AbstractValueKind::Present)
    return AxisMatch{find_axis_code(code, AbstractValue::null()).value_or(AxisCode::kNoCode), true};
  return AxisMatch{find_axis_code(code, value).value_or(AxisCode::kNoCode), false};
}

uint32_t intern_axis_value(AxisCode& code, const AbstractValue& value) {
  if (std::optional<uint32_t> known = find_axis_code(code, value)) return *known;
  // Codes must stay below kNoCode, which marks an absent value.
  TROVLET_CHECK(code.values.size() < AxisCode::kNoCode, "axis value table full");
  const auto at = static_cast<uint32_t>(code.values.size());
  // The value goes into the table first, so that the callback passed to insert can read the text
  // of the new code too.
  code.values.push_back(value);
  if (value.kind == AbstractValueKind::Variant)
    code.variant_codes.insert(at, value.variant, [&](uint32_t c) -> std::string_view { return code.values[c].variant; });
  else
    code.other_codes[other_slot(value)] = at;
  return at;
}

// Places the axes one after another and opens a new word when a code would not fit whole, so a
// code never straddles two words. Call it once the tables are complete: a value added later may
// need more bits than its axis was given.
void lay_out_codes(PatternStore& store) {
  uint32_t word = 0;
  unsigned used = 0;
  for (AxisCode& code : store.codes) {
    const size_t size = code.values.size();
    // The width must hold the highest code, size - 1: two values take 1 bit, three take 2, and 300
    // take 9, since 299 needs nine bits.
    code.bits = size <= 1 ? 0 : static_cast<uint8_t>(std::bit_width(size - 1));
    // The axis keeps no place in the words; axis_code answers 0 for it without reading them.
    if (code.bits == 0) continue;
    if (used + code.bits > 64) {
      ++word;
      used = 0;
    }
    code.word = word;
    code.shift = static_cast<uint8_t>(used);
    used += code.bits;
  }
  // Both are still zero only when no axis needed a bit; then a pattern takes no words at all.
  store.value_words = used == 0 && word == 0 ? 0 : word + 1;
}

// The sort is stable, so axes that share a column stay in axis order.
std::vector<uint32_t> column_key_order(const std::vector<StateAxis>& axes) {
  std::vector<uint32_t> order(axes.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return axes[a].column < axes[b].column; });
  return order;
}

// The reference points into the axis's value table and is good only while that table is not
// changed or rebuilt.
const AbstractValue& pattern_value(const StatePatternResult& result, size_t pattern, size_t axis) {
  TROVLET_CHECK(pattern < result.patterns.size() && axis < result.store.codes.size(), "pattern value out of range");
  const AxisCode& code = result.store.codes[axis];
  return code.values[axis_code(code, pattern_words(result.store, pattern))];
}

std::optional<size_t> find_axis(const StatePatternResult& result, std::string_view column) {
  for (size_t i = 0; i < result.axes.size(); ++i)
    if (result.axes[i].column == column) return i;
  return std::nullopt;
}

const AbstractValue* find_pattern_value(const StatePatternResult& result, size_t pattern, std::string_view column) {
  const std::optional<size_t> axis = find_axis(result, column);
  return axis ? &pattern_value(result, pattern, *axis) : nullptr;
}

// The entries view column names and values inside the result, so they must not outlive it.
std::vector<PatternEntry> pattern_values(const StatePatternResult& result, size_t pattern) {
  std::vector<PatternEntry> entries;
  entries.reserve(result.store.key_order.size());
  for (uint32_t axis : result.store.key_order)
    entries.push_back(PatternEntry{result.axes[axis].column, &pattern_value(result, pattern, axis)});
  return entries;
}

std::vector<const ViaEntry*> pattern_via(const StatePatternResult& result, size_t pattern) {
  TROVLET_CHECK(pattern < result.patterns.size(), "pattern out of range");
  std::vector<const ViaEntry*> via;
  for_each_via_entry(result, pattern, [&](size_t entry) { via.push_back(&result.store.via_entries[entry]); });
  return via;
}

uint64_t state_result_bytes(const StatePatternResult& result) {
  const PatternStore& store = result.store;
  // Capacity is counted rather than size, because the spare room is allocated as well. Each word
  // of the two bit arrays takes 8 bytes.
  uint64_t bytes = 8 * (uint64_t{store.values.capacity()} + store.via.capacity()) +
                   sizeof(StatePattern) * uint64_t{result.patterns.capacity()} +
                   sizeof(StateFinding) * uint64_t{result.diagnostics.capacity()};
  for (const StateFinding& finding : result.diagnostics) bytes += state_finding_text_bytes(finding);
  return bytes;
}

uint64_t state_finding_text_bytes(const StateFinding& finding) {
  // A text longer than the string's own room is a block of its own.
  auto text_bytes = [](const std::string& text) -> uint64_t { return text.capacity() > 15 ? text.capacity() + 1 : 0; };
  // The vector's block holds the string objects themselves; longer texts add their own blocks
  // below.
  uint64_t bytes = sizeof(std::string) * uint64_t{finding.texts.capacity()};
  for (const std::string& text : finding.texts) bytes += text_bytes(text);
  if (finding.hint) bytes += text_bytes(*finding.hint);
  return bytes;
}

std::string pattern_text(const StatePatternResult& result, size_t pattern) {
  std::string out;
  for (const PatternEntry& entry : pattern_values(result, pattern)) {
    // An entry adds at least its '=', so the text is empty only before the first one.
    if (!out.empty()) out += ", ";
    out += entry.column;
    out += '=';
    out += abstract_value_plain_text(*entry.value);
  }
  return out;
}

// Works in two passes over the rows. The first collects the values and via entries, so that widths
// and bit positions are final; the second packs the rows with them. The result's axes must be set
// beforehand, and earlier patterns are replaced.
void set_patterns(StatePatternResult& result, const std::vector<PatternRow>& rows) {
  // Rows are taken as they are: two rows with equal values stay two patterns.
  PatternStore& store = result.store;
  store = PatternStore{};
  store.codes = initial_axis_codes(result.axes);
  store.key_order = column_key_order(result.axes);
  for (const PatternRow& row : rows) {
    TROVLET_CHECK(row.values.size() == result.axes.size(), "a pattern row holds one value per axis");
    // A value outside the domain, such as null on an Enum axis, gets its code here, before the
    // widths are fixed.
    for (size_t axis = 0; axis < row.values.size(); ++axis) intern_axis_value(store.codes[axis], row.values[axis]);
    store.via_entries.insert(store.via_entries.end(), row.via.begin(), row.via.end());
  }
  lay_out_codes(store);
  // Sorting makes bit order equal via order and allows the binary search below; dropping repeats
  // gives each entry a single bit.
  std::sort(store.via_entries.begin(), store.via_entries.end());
  store.via_entries.erase(std::unique(store.via_entries.begin(), store.via_entries.end()), store.via_entries.end());
  store.via_words = words_for_bits(store.via_entries.size());

  result.patterns.clear();
  store.values.assign(rows.size() * store.value_words, 0);
  // The words must start at zero, as the via bits are only ever ORed in.
  store.via.assign(rows.size() * store.via_words, 0);
  for (size_t p = 0; p < rows.size(); ++p) {
    const PatternRow& row = rows[p];
    std::span<uint64_t> words = store.value_words == 0 ? std::span<uint64_t>()
                                                       : std::span(store.values.data() + p * store.value_words,
                                                                   store.value_words);
    // The first pass has interned these values, so this finds their codes and adds none; the
    // layout stays valid.
    for (size_t axis = 0; axis < row.values.size(); ++axis)
      put_axis_code(store.codes[axis], words, intern_axis_value(store.codes[axis], row.values[axis]));
    for (const ViaEntry& entry : row.via) {
      // The search hits the entry exactly, since the first pass collected the entries of all rows.
      const auto at = static_cast<size_t>(
          std::lower_bound(store.via_entries.begin(), store.via_entries.end(), entry) - store.via_entries.begin());
      // Entry 70, for example, is bit 6 of the pattern's second via word. An entry repeated within
      // a row sets the same bit again.
      store.via[p * store.via_words + at / 64] |= uint64_t{1} << (at % 64);
    }
    result.patterns.push_back(StatePattern{row.is_initial, row.is_terminal});
  }
}

}  // namespace trovlet
