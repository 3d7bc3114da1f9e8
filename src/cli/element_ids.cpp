/*
 * Looks each id up in the model's name index and stops at the first without a candidate of the
 * wanted kind; an empty list succeeds.
 */
#include "cli/element_ids.h"

#include <fmt/format.h>

namespace trovlet {

Status require_element_ids(const Model& model, NodeKind kind, const std::vector<std::string>& ids) {
  for (const std::string& id : ids)
    if (!first_name_candidate(model.name_index, kind, id))
      return Error(fmt::format("unknown {} `{}`", node_kind_word(kind), id));
  return {};
}

}  // namespace trovlet
