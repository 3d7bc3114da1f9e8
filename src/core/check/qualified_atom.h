#pragma once
// Qualified comparison atoms: one condition argument of a multi-entity
// statement, whose columns name their entity (`Order.status`) or fall to the
// only entity in scope, lowered into a ConditionAtom.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"
#include "core/resolve/entity_reference.h"
#include "syntax/ast/statement.h"

namespace trovlet {

// The entities a bare column may belong to; it does only when there is one.
using EntityScope = std::vector<EntityKey>;

// One column operand resolved to its entity. The definition is the
// entity's own: no statement adds a column, so it stays where it is for the
// whole statement pass.
struct ResolvedColumn {
  std::string column;  // as written
  EntityKey entity;
  const ColumnDef* definition = nullptr;
};

// The entity's first column of that name; null after UnresolvedColumn at
// `anchor`.
const ColumnDef* find_entity_column(const Model& model, EntityKey entity, std::string_view column,
                                            Span anchor, uint32_t file, Diagnostics& diagnostics);

// The entity a reference names (lookup_entity), or none after one error at
// the reference. `predicate` names the statement or call in messages.
std::optional<EntityKey> resolve_entity_ref(const Model& model, std::string_view predicate, const QRef& ref,
                                            uint32_t file, Diagnostics& diagnostics);

// Whether each `X.c` of a comparison over the one entity `entity`, whose X
// is written as that entity's id, names that entity: false after one error
// at the comparison where the file's scope binds the id to another module's
// entity. Another X is left to the typing.
bool own_qualifiers_name_entity(const Model& model, EntityKey entity, const Compare& comparison, uint32_t file,
                                Diagnostics& diagnostics);

// A bare or qualified column operand; none silently for a literal or `now`.
std::optional<ResolvedColumn> resolve_qualified_column(const Model& model, const EntityScope& scope,
                                                       std::string_view predicate, const Operand& operand,
                                                       Span comparison, uint32_t file, Diagnostics& diagnostics);

// Lowers one argument holding a single comparison; anything else gives none
// without a diagnostic.
std::optional<ConditionAtom> check_qualified_comparison(const Model& model, const EntityScope& scope,
                                                        std::string_view predicate, const Arg& arg, uint32_t file,
                                                        Diagnostics& diagnostics);

}  // namespace trovlet
