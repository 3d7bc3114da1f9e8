#pragma once
// The tables that both `csv` and `list` print, built once as text cells,
// and the cell texts the access tables share. Elements are named through an
// ElementNames (or the name given): both commands tell ids that modules
// share apart in these tables, while `list`'s other element lists write ids.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/access/permission_audit.h"
#include "core/access/permission_paths.h"
#include "core/model/model.h"
#include "core/query/order_by_id.h"
#include "emit/element_names.h"
#include "emit/exported_text.h"
#include "support/error.h"
#include "support/text_table.h"

namespace trovlet {

inline constexpr std::array<std::string_view, 19> kEntityColumnHeaders = {
    "entity_id",   "entity_label",      "column_name",    "column_type", "is_pk",          "is_unique",
    "is_indexed",  "is_fk",             "fk_target",      "fk_optional", "fk_on_delete",   "fk_on_update",
    "is_nullable", "default_val",       "check_constraints", "is_soft_delete", "is_history", "is_tenant_scope",
    "derived_expr"};
inline constexpr std::array<std::string_view, 5> kCallablesHeaders = {"permission_id", "permission_label",
                                                                      "usecase_ids", "api_ids", "usecase_api_paths"};
inline constexpr std::array<std::string_view, 9> kAuditHeaders = {
    "actor_id", "actor_label", "permission_id",        "permission_label",  "assigned",
    "required", "status",      "required_usecase_ids", "required_api_paths"};

// One row per entity column (declared, then inferred foreign keys), the
// entities in id order: 19 cells, every attribute of the column.
TextTable entity_column_table(const Model& model, ElementNames& names);
// The entity and a foreign key's target as `names` names them.
TextRow entity_column_row(ElementNames& names, EntityKey key, const EntityRecord& entity, const ColumnDef& column);
// One row per permission, in id order: its requirers and invocation paths.
TextTable permission_callables_table(const Model& model, ElementNames& names);
TextRow permission_callables_row(const Model& model, ElementNames& names, const access::PermissionCallables& record);
// One row per (actor, permission) held or required.
TextTable actor_permission_audit_table(const Model& model, ElementNames& names);
TextRow actor_permission_audit_row(const Model& model, ElementNames& names,
                                   const access::ActorPermissionAuditRow& record);

// (id, label) of every element of kind K, in id order.
template <NodeKind K>
TextRows id_label_rows(const Model& model, ElementNames& names) {
  TextRows rows;
  for (auto key : keys_by_id<K>(model)) rows.push_back({std::string(names(key)), arena_of<K>(model).get(key).label});
  return rows;
}

// One row per API in id order: id, label, method, path, idempotency, mode
// and auth, as written.
TextRows api_rows(const Model& model, ElementNames& names);
// `name`: the API as the table names it.
TextRow api_row(std::string_view name, const ApiRecord& api);

// The names of the keys, in list order, joined by "|".
template <NodeKind K>
std::string id_list_cell(ElementNames& names, const std::vector<ElementKey<K>>& keys) {
  std::string cell;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) cell += '|';
    cell += names(keys[i]);
  }
  return cell;
}

// "{use case}->{api}".
std::string usecase_api_path(ElementNames& names, UseCaseKey usecase, ApiKey api);

// The texts sorted bytewise, each once, joined by "|".
std::string join_ids(std::vector<std::string> texts);

// A warning for each element `names` gave out under another name than its
// id, "{output}: ..." ("csv", "list").
std::vector<std::string> table_name_warnings(const ElementNames& names, std::string_view output);
// The table's text, and those warnings for `csv`.
Result<ExportedText> csv_named_text(Result<std::string> text, const ElementNames& names);

}  // namespace trovlet
