/*
 * Converts a word to a count by checking the form of all its characters first and the range while
 * adding digits up.
 */
#include "cli/args/count_value.h"

#include <limits>

namespace trovlet {

Result<uint64_t> parse_count(std::string_view word) {
  if (word.empty()) return Error("cannot parse integer from empty string");
  std::string_view digits = word.front() == '+' ? word.substr(1) : word;
  if (digits.empty()) return Error("invalid digit found in string");
  for (char c : digits)
    if (c < '0' || c > '9') return Error("invalid digit found in string");
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  uint64_t value = 0;
  for (char c : digits) {
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Checked before multiplying, so the value cannot wrap: at 1844674407370955161 a digit 5 still
    // passes, but for 6 the limit is 1844674407370955160.
    if (value > (kMax - digit) / 10) return Error("number too large to fit in target type");
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace trovlet
