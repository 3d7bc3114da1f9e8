#pragma once
// The code tables and word layout behind PatternStore: how an abstract
// value becomes a code of its axis, and where each axis's code sits in a
// pattern's 64-bit words.

#include <cstdint>
#include <span>
#include <vector>

#include "core/state/state_result.h"

namespace trovlet {

// The values of a domain in domain order: the variants (each text once),
// false and true, or null and present.
std::vector<AbstractValue> domain_values(const AxisDomain& domain);

// Code tables for the axes, each starting with its domain's values.
std::vector<AxisCode> initial_axis_codes(const std::vector<StateAxis>& axes);

// The code of `value` on this axis, adding it to the table when it is new.
uint32_t intern_axis_value(AxisCode& code, const AbstractValue& value);

// Gives each axis its bits, word and shift from the size of its table; a
// code never straddles two words. Sets value_words. Call once the tables
// are complete and before any pattern is stored.
void lay_out_codes(PatternStore& store);

// The axis positions in byte order of their columns.
std::vector<uint32_t> column_key_order(const std::vector<StateAxis>& axes);

inline void put_axis_code(const AxisCode& code, std::span<uint64_t> words, uint32_t value) {
  if (code.bits == 0) return;
  const uint64_t mask = ((uint64_t{1} << code.bits) - 1) << code.shift;
  words[code.word] = (words[code.word] & ~mask) | ((uint64_t{value} << code.shift) & mask);
}

// The number of 64-bit words a bitset of `bits` bits takes.
inline uint32_t words_for_bits(size_t bits) { return static_cast<uint32_t>((bits + 63) / 64); }

}  // namespace trovlet
