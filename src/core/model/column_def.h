#pragma once
// ColumnDef: one entity column or DTO field as the model keeps it.

#include <optional>
#include <string>
#include <vector>

#include "core/model/keys.h"
#include "syntax/ast/element.h"

namespace trovlet {

struct ColumnDef {
  std::string name;
  ColumnType column_type;
  bool is_pk = false;
  bool is_unique = false;
  bool is_indexed = false;
  bool is_nullable = false;
  std::optional<std::string> default_val;
  std::optional<std::string> label;
  // The foreign-key fields are set only on columns the foreign-key pass adds.
  bool is_fk = false;
  std::optional<std::string> fk_target;
  // The entity `fk_target` names: its id alone may be shared by entities
  // of other modules.
  std::optional<EntityKey> fk_target_entity;
  bool fk_optional = false;
  std::optional<std::string> fk_on_delete;
  std::optional<std::string> fk_on_update;
  std::vector<std::string> check_constraints;
  bool is_soft_delete = false;
  bool is_history = false;
  bool is_tenant_scope = false;
  std::optional<std::string> derived_expr;
};

}  // namespace trovlet
