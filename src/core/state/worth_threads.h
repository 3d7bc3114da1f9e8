#pragma once
// When the analyses of check are worth splitting over threads (the blocks
// themselves go through parallel_for in support/parallel.h).

#include <cstddef>

#include "support/parallel.h"

namespace trovlet {

// Below this many predicates a model's analyses take a few milliseconds or
// less each: splitting them over threads costs more than it saves.
inline constexpr size_t kPredicatesWorthThreads = 16384;

}  // namespace trovlet
