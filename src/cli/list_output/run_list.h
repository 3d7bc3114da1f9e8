#pragma once
// The body of `list` once the model stands: the lister of the chosen kind.

#include <string>

#include "cli/args/value_enums.h"
#include "core/model/model.h"

namespace trovlet {

// The whole listing, ending with a line feed; the caller prints it as it is.
std::string run_list(const Model& model, ListKind kind, ListFormat format);

}  // namespace trovlet
