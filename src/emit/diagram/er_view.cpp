/*
 * Selects what an ER diagram shows: entities in id order with their columns, then the relate edges
 * between them in debug-text order. Names are given to the entities first, and the relations then
 * ask for the same names by key, so both lists agree. The results point into the model, which must
 * outlive them.
 */
#include "emit/diagram/er_view.h"

#include "emit/diagram/element_text.h"
#include "emit/diagram/orderings.h"

namespace trovlet {

// Keeps declaration order and returns pointers into `columns`; a table without a key gives an
// empty list.
std::vector<const ColumnDef*> collect_pk_columns(const std::vector<ColumnDef>& columns) {
  std::vector<const ColumnDef*> keys;
  for (const ColumnDef& column : columns)
    if (column.is_pk) keys.push_back(&column);
  return keys;
}

std::vector<const Predicate*> collect_relate_predicates(const std::vector<Predicate>& predicates) {
  std::vector<const Predicate*> relates;
  for (const Predicate& p : predicates)
    if (is_relate_kind(p.kind)) relates.push_back(&p);
  return relates;
}

// `optional` loosens one end only: many-to-one goes from "}o--||" to "}o--o|", one-to-many changes
// its left end. Many-to-many ignores the flag, as both ends already allow zero.
std::string_view er_crows_foot(EdgeKind kind, bool optional) {
  switch (kind) {
    case EdgeKind::RelateOneToOne: return optional ? "||--o|" : "||--||";
    case EdgeKind::RelateOneToMany: return optional ? "|o--o{" : "||--o{";
    case EdgeKind::RelateManyToOne: return optional ? "}o--o|" : "}o--||";
    case EdgeKind::RelateManyToMany: return "}o--o{";
    default: break;
  }
  return "||--||";
}

ErDiagram select_er_diagram(const Model& model, const EmitOptions& options, const ReservedWords& reserved) {
  ErDiagram diagram{DiagramNames(model), {}, {}};
  // Must come before the first name_of, or an entity could already hold a reserved word.
  diagram.names.reserve(reserved);
  const ScopeSet scope = graph_scope_set(model, options);

  std::vector<NodeId> entities = scoped_elements(model, NodeKind::Entity, scope);
  sort_by_id(model, entities);
  for (NodeId node : entities) {
    const EntityRecord& entity = model.entities.get(node.key<NodeKind::Entity>());
    std::optional<std::string_view> name = diagram.names.name_of(node);
    if (name) diagram.entities.push_back({*name, entity.label, &entity.columns});
  }

  std::vector<const Predicate*> relations = collect_relate_predicates(model.predicates);
  // Without a scope nothing is dropped; with one, both ends must be inside, so no relation leads
  // to an entity that is not listed.
  if (scope)
    std::erase_if(relations, [&](const Predicate* p) { return !scope->contains(p->subject) || !scope->contains(p->object); });
  // Filtering before the stable sort keeps the order sorting all would give.
  sort_edges_by_debug(relations);
  for (const Predicate* p : relations) {
    std::optional<std::string_view> subject = diagram.names.name_of(p->subject);
    std::optional<std::string_view> object = diagram.names.name_of(p->object);
    if (subject && object) diagram.relations.push_back({*subject, *object, p->kind, p->optional});
  }
  return diagram;
}

}  // namespace trovlet
