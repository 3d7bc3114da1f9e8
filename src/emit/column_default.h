#pragma once
// How a column's @default text reads as a number: the documents that type
// their defaults (JSON Schema, DBML) read it the same way.

#include <cstdint>
#include <optional>
#include <string_view>

namespace trovlet {

// An optional sign and one or more digits whose value fits 64 bits.
std::optional<int64_t> read_default_integer(std::string_view text);

// Sign, then digits with an optional fraction or a fraction alone, then an
// optional exponent: the decimal forms, without the words for infinity and
// not-a-number.
bool is_decimal_text(std::string_view text, bool allow_exponent = true);

}  // namespace trovlet
