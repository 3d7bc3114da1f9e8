/*
 * Decides whether a text is entirely a decimal number by moving one position past each part in
 * turn.
 */
#include "emit/column_default.h"

#include <cstddef>

namespace trovlet {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number of digits at `pos`.
size_t digit_run(std::string_view text, size_t pos) {
  size_t end = pos;
  while (end < text.size() && is_digit(text[end])) ++end;
  return end - pos;
}

}  // namespace

// For "-1.5e3" `pos` goes to 1 after the sign, 2 after the whole part, 4 after the fraction and 6
// after the exponent, which is the full length.
bool is_decimal_text(std::string_view text, bool allow_exponent) {
  size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  const size_t whole = digit_run(text, pos);
  pos += whole;
  size_t fraction = 0;
  if (pos < text.size() && text[pos] == '.') {
    fraction = digit_run(text, pos + 1);
    pos += 1 + fraction;
  }
  // One side of the point may be empty, so "1." and ".5" pass but "." does not.
  if (whole == 0 && fraction == 0) return false;
  if (allow_exponent && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const size_t exponent = digit_run(text, pos);
    if (exponent == 0) return false;
    pos += exponent;
  }
  // Leftover characters, such as a trailing space, make the text no number.
  return pos == text.size();
}

}  // namespace trovlet
