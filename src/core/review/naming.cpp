/*
 * Checks ids and column names character by character, with plain range tests that do not depend on
 * the locale.
 */
#include "core/review/naming.h"

namespace trovlet::review {

namespace {

bool is_small(char c) { return c >= 'a' && c <= 'z'; }
bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_upper_camel_case(std::string_view id) {
  if (id.empty() || !is_capital(id.front())) return false;
  // A small letter is required so that ORDER, made of capitals alone, does not pass.
  bool has_small = false;
  for (char c : id) {
    if (!is_small(c) && !is_capital(c) && !is_digit(c)) return false;
    has_small = has_small || is_small(c);
  }
  return has_small;
}

bool is_snake_case(std::string_view name) {
  if (name.empty() || !(is_small(name.front()) || name.front() == '_')) return false;
  for (char c : name)
    if (!is_small(c) && !is_digit(c) && c != '_') return false;
  return true;
}

}  // namespace trovlet::review
