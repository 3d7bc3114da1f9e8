#pragma once
// Conversion of a command-line word into an unsigned 64-bit count.

#include <cstdint>
#include <string_view>

#include "support/error.h"

namespace trovlet {

// Decimal digits after at most one leading "+". The error's message is the
// reason shown to the user: "cannot parse integer from empty string",
// "invalid digit found in string" or "number too large to fit in target type".
Result<uint64_t> parse_count(std::string_view word);

}  // namespace trovlet
