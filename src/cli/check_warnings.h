#pragma once
// The warnings `check` adds once the model has no error: the consistency
// checks first, then the state-pattern findings, each as one text (a text
// may hold a hint line).

#include <string>
#include <vector>

#include "core/model/model.h"

namespace trovlet {

// Reads the model only; cannot fail.
std::vector<std::string> collect_check_warnings(const Model& model);

}  // namespace trovlet
