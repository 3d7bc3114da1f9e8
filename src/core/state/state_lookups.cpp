/*
 * Serves two independent lookups over the model: a single pass over the predicates maps use cases
 * to BUC ids, and a state name is matched in two stages against one Enum column.
 */
#include "core/state/state_lookups.h"


namespace trovlet {

UsecaseBucIds usecase_buc_ids(const Model& model) {
  UsecaseBucIds ids;
  for (const Predicate& p : model.predicates) {
    if (p.kind != EdgeKind::Contains || p.subject.kind != NodeKind::Buc || p.object.kind != NodeKind::UseCase)
      continue;
    const UseCaseKey usecase = p.object.key<NodeKind::UseCase>();
    // Checking first keeps the earliest BUC and fetches the id only when it will be stored.
    if (!ids.count(usecase)) ids.emplace(usecase, model.bucs.get(p.subject.key<NodeKind::Buc>()).id);
  }
  return ids;
}

const std::string* resolve_state_variant(const ArenaOf<NodeKind::Entity>& entities, EntityKey entity,
                                         std::string_view column, std::string_view state) {
  const EntityRecord* record = entities.find(entity);
  if (!record) return nullptr;
  const ColumnDef* def = find_column(*record, column);
  if (!def || def->column_type.kind != ColumnTypeKind::Enum) return nullptr;
  std::optional<size_t> at = variant_position(*def, state);
  // Tried only after the exact match failed, so with variants Paid and paid the state "paid" gives
  // the second.
  if (!at) at = variant_position_ignoring_case(*def, state);
  return at ? &def->column_type.variants[*at] : nullptr;
}

}  // namespace trovlet
