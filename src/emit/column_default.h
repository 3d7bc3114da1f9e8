#pragma once
// How a column's @default text reads as a number: the documents that type
// their defaults (JSON Schema, DBML) read it the same way. A whole number
// reads as the checker reads one (parse_integer_text).

#include <string_view>

namespace trovlet {

// Sign, then digits with an optional fraction or a fraction alone, then an
// optional exponent: the decimal forms, without the words for infinity and
// not-a-number.
bool is_decimal_text(std::string_view text, bool allow_exponent = true);

}  // namespace trovlet
