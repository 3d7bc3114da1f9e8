#pragma once
// Two lookups the state-pattern analysis shares: the BUC a use case belongs
// to, and the variant a lifecycle state name stands for.

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/model/model.h"

namespace trovlet {

// Use case → id of the first BUC, in predicate order, that contains it.
// The ids view the model's texts. Only looked up, never walked.
using UsecaseBucIds = std::unordered_map<UseCaseKey, std::string_view>;

UsecaseBucIds usecase_buc_ids(const Model& model);

// The variant of the entity's first column named `column` (an Enum) that
// equals `state` exactly, else the first that equals it ignoring ASCII
// case; null when there is none, the column is no Enum, or the key is stale.
const std::string* resolve_state_variant(const ArenaOf<NodeKind::Entity>& entities, EntityKey entity,
                                         std::string_view column, std::string_view state);

}  // namespace trovlet
