#pragma once
// The text of JSON documents: members in key byte order, two-space
// indentation, the shortest round-trip number forms, and a fixed set of
// string escapes. Printing into memory cannot fail.

#include <cstddef>
#include <string>
#include <string_view>

#include "support/json/json_value.h"

namespace trovlet {

// The pretty-printed value followed by exactly one line feed.
std::string json_document_text(const JsonValue& value);

// The pretty-printed value without a final line feed: "[]" and "{}" when
// empty, otherwise one member or element per line, indented two spaces per
// depth, "key": value with one space after the colon.
std::string json_pretty_text(const JsonValue& value);

// Appends the pretty-printed value as it stands at `depth` of a larger
// document: its inner lines indented for that depth, no final line feed.
void append_json_pretty(std::string& out, const JsonValue& value, size_t depth);

// The value on one line without any space: {"from":"a","to":"b"}.
std::string json_compact_text(const JsonValue& value);

// A number's text: integers in plain decimal; a float in the shortest digits
// that read back to it, without exponent from 1e-5 to below 1e16 and always
// with a fraction there (10.0), in exponent form outside (1e+16, 1.5e-6);
// "null" for an infinity or NaN.
std::string json_float_text(double value);

// The string between double quotes with our escape rules: \" \\ \b \t \n \f
// \r, \u00xx for the other control characters, everything else unchanged.
void append_json_string(std::string& out, std::string_view text);

}  // namespace trovlet
