/*
 * Turns the resolved arguments of mapping and coordination statements into model records. Each
 * handler first checks that its arguments are present and of the right node kinds, and appends
 * only when all of them fit, so a rejected statement leaves no partial record. Arguments that do
 * not fit are dropped here without a diagnostic; the one error raised is for a column name that
 * the entity lacks.
 */
#include <utility>

#include "core/check/argument_text.h"
#include "core/check/comparison.h"
#include "core/check/effect_handlers.h"

namespace trovlet {

namespace {

// No value marks a kind that cannot be the source of a mapping, and process_maps_to then drops the
// statement.
std::optional<MappedKind> mapped_kind(NodeKind kind) {
  switch (kind) {
    case NodeKind::Concept: return MappedKind::Concept;
    case NodeKind::DomainObject: return MappedKind::DomainObject;
    case NodeKind::Aggregate: return MappedKind::Aggregate;
    case NodeKind::ValueObject: return MappedKind::ValueObject;
    default: return std::nullopt;
  }
}

// The first `count` resolved entries, when all are present.
bool all_resolved(const ResolvedArgs& resolved, size_t count) {
  // Checked before the loop so that indexing stays in range. Entries past `count` are ignored,
  // even unresolved ones.
  if (resolved.size() < count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!resolved[i]) return false;
  return true;
}

}  // namespace

void process_maps_to(Model& model, const ResolvedArgs& resolved) {
  if (!all_resolved(resolved, 2)) return;
  const NodeId source = *resolved[0];
  const std::optional<MappedKind> kind = mapped_kind(source.kind);
  const std::optional<EntityKey> entity = resolved[1]->as<NodeKind::Entity>();
  if (!kind || !entity) return;
  model.concept_mappings.push_back(ConceptMapping{*kind, source, *entity});
  model.predicates.push_back(Predicate{false, source, *entity, EdgeKind::MapsTo});
}

void process_maps_field(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
                        Diagnostics& diagnostics) {
  // The column is the third argument and is read as a name from the statement itself, so only two
  // resolved entries are required but three arguments.
  if (!all_resolved(resolved, 2) || statement.args.size() < 3) return;
  const std::optional<FieldKey> field = resolved[0]->as<NodeKind::Field>();
  const std::optional<EntityKey> entity = resolved[1]->as<NodeKind::Entity>();
  std::optional<std::string> column = argument_name(statement.args[2]);
  if (!field || !entity || !column) return;
  const EntityRecord& record = model.entities.get(*entity);
  // Tested before either append, so that no field mapping names a column its entity lacks.
  if (!find_column(record, *column)) {
    const Span at = argument_anchor(statement.args[2], statement);
    push_diagnostic(file, diagnostics, at.start, at.end, diag::unresolved_column(record.id, *column));
    return;
  }
  model.field_mappings.push_back(FieldMapping{std::move(*column), *field, *entity});
  model.predicates.push_back(Predicate{false, *field, *entity, EdgeKind::MapsField});
}

void process_coordinates(Model& model, const ResolvedArgs& resolved) {
  if (!all_resolved(resolved, 3)) return;
  const std::optional<UseCaseKey> usecase = resolved[0]->as<NodeKind::UseCase>();
  const std::optional<EntityKey> first = resolved[1]->as<NodeKind::Entity>();
  const std::optional<EntityKey> second = resolved[2]->as<NodeKind::Entity>();
  if (!usecase || !first || !second) return;
  // Unlike the two mapping handlers, this adds no predicate beside the record.
  model.coordinations.push_back(Coordination{*usecase, *first, *second});
}

}  // namespace trovlet
