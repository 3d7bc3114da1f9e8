#include "emit/csv_tables/shared_tables.h"

#include <algorithm>
#include <array>

#include "core/access/permission_audit.h"
#include "core/access/permission_paths.h"
#include "core/check/comparison.h"
#include "support/csv_writer.h"

namespace trovlet {

namespace {

constexpr std::array<std::string_view, 19> kEntityColumnHeaders = {
    "entity_id",   "entity_label",      "column_name",    "column_type", "is_pk",          "is_unique",
    "is_indexed",  "is_fk",             "fk_target",      "fk_optional", "fk_on_delete",   "fk_on_update",
    "is_nullable", "default_val",       "check_constraints", "is_soft_delete", "is_history", "is_tenant_scope",
    "derived_expr"};
constexpr std::array<std::string_view, 5> kCallablesHeaders = {"permission_id", "permission_label", "usecase_ids",
                                                               "api_ids", "usecase_api_paths"};
constexpr std::array<std::string_view, 9> kAuditHeaders = {
    "actor_id", "actor_label", "permission_id",        "permission_label",  "assigned",
    "required", "status",      "required_usecase_ids", "required_api_paths"};

}  // namespace

std::string usecase_api_path(const Model& model, UseCaseKey usecase, ApiKey api) {
  return std::string(element_id(model, usecase)) + "->" + std::string(element_id(model, api));
}

std::string join_ids(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return joined_cell(texts);
}

TextTable entity_column_table(const Model& model) {
  TextTable table{kEntityColumnHeaders, {}};
  for (EntityKey key : keys_by_id<NodeKind::Entity>(model)) {
    const EntityRecord& entity = model.entities.get(key);
    for (const ColumnDef& column : entity.columns) {
      table.rows.push_back({entity.id,
                            entity.label,
                            column.name,
                            std::string(column_type_name(column.column_type.kind)),
                            flag_cell(column.is_pk),
                            flag_cell(column.is_unique),
                            flag_cell(column.is_indexed),
                            flag_cell(column.is_fk),
                            optional_cell(column.fk_target),
                            flag_cell(column.fk_optional),
                            optional_cell(column.fk_on_delete),
                            optional_cell(column.fk_on_update),
                            flag_cell(column.is_nullable),
                            optional_cell(column.default_val),
                            joined_cell(column.check_constraints),
                            flag_cell(column.is_soft_delete),
                            flag_cell(column.is_history),
                            flag_cell(column.is_tenant_scope),
                            optional_cell(column.derived_expr)});
    }
  }
  return table;
}

TextTable permission_callables_table(const Model& model) {
  TextTable table{kCallablesHeaders, {}};
  for (const access::PermissionCallables& row : access::permission_callables(model)) {
    const ElementRecord& permission = model.permissions.get(row.permission);
    std::vector<std::string> paths;
    paths.reserve(row.paths.size());
    for (const auto& [usecase, api] : row.paths) paths.push_back(usecase_api_path(model, usecase, api));
    table.rows.push_back({permission.id, permission.label, id_list_cell(model, row.usecases),
                          id_list_cell(model, row.apis), join_ids(std::move(paths))});
  }
  return table;
}

TextTable actor_permission_audit_table(const Model& model) {
  TextTable table{kAuditHeaders, {}};
  for (const access::ActorPermissionAuditRow& row : access::actor_permission_audit(model)) {
    const ElementRecord& actor = model.actors.get(row.actor);
    const ElementRecord& permission = model.permissions.get(row.permission);
    // A use case that needs the permission only through an API shows in
    // the paths alone.
    std::vector<std::string> direct;
    std::vector<std::string> through_apis;
    for (const access::RequirementPath& path : row.required_by) {
      if (path.api)
        through_apis.push_back(usecase_api_path(model, path.usecase, *path.api));
      else
        direct.emplace_back(element_id(model, path.usecase));
    }
    table.rows.push_back({actor.id, actor.label, permission.id, permission.label, flag_cell(row.assigned),
                          flag_cell(row.required), std::string(access::audit_status_text(row.status)),
                          join_ids(std::move(direct)), join_ids(std::move(through_apis))});
  }
  return table;
}

TextRows api_rows(const Model& model) {
  TextRows rows;
  for (ApiKey key : keys_by_id<NodeKind::Api>(model)) {
    const ApiRecord& api = model.apis.get(key);
    rows.push_back({api.id, api.label, optional_cell(api.method), optional_cell(api.path),
                    optional_cell(api.idempotency), optional_cell(api.mode), optional_cell(api.auth)});
  }
  return rows;
}

}  // namespace trovlet
