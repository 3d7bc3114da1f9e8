/*
 * Writes a span as its two offsets, so {3, 4} gives "3..4".
 */
#include "syntax/span.h"

#include <fmt/format.h>

namespace trovlet {

std::string span_debug(Span span) { return fmt::format("{}..{}", span.start, span.end); }

}  // namespace trovlet
