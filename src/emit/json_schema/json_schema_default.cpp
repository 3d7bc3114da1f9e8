// How a column's @default text reads under its column type.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "emit/json_schema/json_schema.h"

namespace trovlet {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number of digits at `pos`.
size_t digit_run(std::string_view text, size_t pos) {
  size_t end = pos;
  while (end < text.size() && is_digit(text[end])) ++end;
  return end - pos;
}

// An optional sign and one or more digits whose value fits 64 bits.
std::optional<int64_t> read_integer(std::string_view text) {
  size_t pos = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) pos = 1;
  if (pos == text.size() || digit_run(text, pos) != text.size() - pos) return std::nullopt;
  // from_chars takes a minus sign but no plus sign.
  std::string_view number = text[0] == '+' ? text.substr(1) : text;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

// Sign, then digits with an optional fraction or a fraction alone, then an
// optional exponent: the decimal forms, without the words for infinity and
// not-a-number.
bool is_decimal_text(std::string_view text) {
  size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  const size_t whole = digit_run(text, pos);
  pos += whole;
  size_t fraction = 0;
  if (pos < text.size() && text[pos] == '.') {
    fraction = digit_run(text, pos + 1);
    pos += 1 + fraction;
  }
  if (whole == 0 && fraction == 0) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const size_t exponent = digit_run(text, pos);
    if (exponent == 0) return false;
    pos += exponent;
  }
  return pos == text.size();
}

// The nearest double of a decimal text; nothing when it is too large for a
// double. A value too small for one reads as zero or a subnormal.
std::optional<double> read_decimal(std::string_view text) {
  if (!is_decimal_text(text)) return std::nullopt;
  const std::string copy(text);
  errno = 0;
  // trovlet never sets a locale, so strtod reads the "C" decimal point.
  const double value = std::strtod(copy.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

JsonValue json_schema_default(ColumnTypeKind type, std::string_view text) {
  switch (type) {
    case ColumnTypeKind::Int:
      if (std::optional<int64_t> value = read_integer(text)) return *value;
      break;
    case ColumnTypeKind::Money:
    case ColumnTypeKind::Decimal:
      if (std::optional<double> value = read_decimal(text)) return *value;
      break;
    case ColumnTypeKind::Bool:
      if (text == "true") return true;
      if (text == "false") return false;
      break;
    case ColumnTypeKind::String:
    case ColumnTypeKind::DateTime:
    case ColumnTypeKind::Date:
    case ColumnTypeKind::Enum: break;
  }
  return JsonValue(text);
}

}  // namespace trovlet
