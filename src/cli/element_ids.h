#pragma once
// Ids given on the command line that must name elements of one kind.

#include <string>
#include <vector>

#include "core/model/model.h"
#include "support/error.h"

namespace trovlet {

// Fails with "unknown {kind word} `{id}`" for the first id, in order, that
// names no element of `kind` (exact text): "unknown buc `B9`".
Status require_element_ids(const Model& model, NodeKind kind, const std::vector<std::string>& ids);

}  // namespace trovlet
