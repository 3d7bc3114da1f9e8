#pragma once
// The selection of the ER diagram: the entities in id order with their
// columns, and the relate relations between entities in scope, in
// edge_debug_order. The node-kind and edge-kind filters and descriptions
// play no part in it.

#include <string_view>
#include <vector>

#include "core/model/column_def.h"
#include "emit/diagram/graph_view.h"

namespace trovlet {

// The columns whose primary-key flag is set, in declaration order.
std::vector<const ColumnDef*> collect_pk_columns(const std::vector<ColumnDef>& columns);
// The predicates of the four relate kinds, in model order.
std::vector<const Predicate*> collect_relate_predicates(const std::vector<Predicate>& predicates);

// The crow's-foot ends of a relate kind, subject end first, as "||--o{":
// PlantUML and Mermaid draw them alike. Of an optional relation the end
// its key refers to is zero-or-one, as the key may be null: the object's
// of 1:1 and N:1, the subject's of 1:N.
std::string_view er_crows_foot(EdgeKind kind, bool optional);

struct ErEntity {
  std::string_view name;
  std::string_view label;
  // All columns in declaration order; each printer places the keys itself.
  const std::vector<ColumnDef>* columns = nullptr;
};

struct ErRelation {
  std::string_view subject;
  std::string_view object;
  EdgeKind kind = EdgeKind::RelateOneToOne;
  bool optional = false;
};

struct ErDiagram {
  DiagramNames names;
  std::vector<ErEntity> entities;
  std::vector<ErRelation> relations;
};

// `reserved` lists words of the printer's syntax that no entity may go by.
ErDiagram select_er_diagram(const Model& model, const EmitOptions& options, const ReservedWords& reserved = {});

}  // namespace trovlet
