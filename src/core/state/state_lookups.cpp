#include "core/state/state_lookups.h"

#include "support/ascii_case.h"

namespace trovlet {

UsecaseBucIds usecase_buc_ids(const Model& model) {
  UsecaseBucIds ids;
  for (const Predicate& p : model.predicates) {
    if (p.kind != EdgeKind::Contains || p.subject.kind != NodeKind::Buc || p.object.kind != NodeKind::UseCase)
      continue;
    const UseCaseKey usecase = p.object.key<NodeKind::UseCase>();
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
  for (const std::string& variant : def->column_type.variants)
    if (variant == state) return &variant;
  for (const std::string& variant : def->column_type.variants)
    if (equal_ignoring_ascii_case(variant, state)) return &variant;
  return nullptr;
}

}  // namespace trovlet
