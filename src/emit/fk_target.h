#pragma once
// The name under which an output writes a foreign key's target: the name
// the target entity itself goes by in that output. The target text holds
// only the id, which entities of other modules may share and the output
// then tells apart; the key the column refers to says which one it is.

#include <optional>
#include <string>

#include "core/model/column_def.h"

namespace trovlet {

// `name_of(EntityKey)` gives an entity's name in the output.
template <class NameOf>
std::optional<std::string> fk_target_name(const ColumnDef& column, NameOf&& name_of) {
  if (column.fk_target_entity) return std::string(name_of(*column.fk_target_entity));
  return column.fk_target;
}

}  // namespace trovlet
