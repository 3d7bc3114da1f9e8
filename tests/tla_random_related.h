#pragma once
// The related shape of the random models (tla_random_model.h).

#include <cstdint>
#include <string>

#include "tla_random_model.h"

namespace trovlet::testing {

std::string related_random_model(uint64_t seed, const RandomBounds& bounds);

}  // namespace trovlet::testing
