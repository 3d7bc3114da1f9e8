/*
 * Turns model elements and access-analysis records into rows of text cells, which a caller then
 * prints as a table. Each table function walks its keys or records in the order it receives them
 * and hands each to a row function, which fills the cells by position to match the header arrays.
 * One ElementNames runs through a whole table, so an element has the same name in its own row, in
 * list cells and in paths. Build the rows first and ask for the warnings afterwards, since these
 * cover the names given out so far.
 */
#include "emit/csv_tables/shared_tables.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "core/access/permission_audit.h"
#include "core/access/permission_paths.h"
#include "core/check/comparison.h"
#include "emit/fk_target.h"
#include "support/csv_writer.h"

namespace trovlet {

std::string usecase_api_path(ElementNames& names, UseCaseKey usecase, ApiKey api) {
  return std::string(names(usecase)) + "->" + std::string(names(api));
}

// Takes the texts by value, so sorting leaves a caller's list alone unless it was moved in. The
// texts b, a, b come out as a|b.
std::string join_ids(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  // std::unique drops only neighbouring repeats, so this relies on the sort above.
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return joined_cell(texts);
}

std::vector<std::string> table_name_warnings(const ElementNames& names, std::string_view output) {
  // The element kind is ignored, as the wording is the same for all of them.
  return names.warnings(output, [](NodeKind, std::string_view name) {
    return fmt::format("'{}' (a table names each element once)", name);
  });
}

Result<ExportedText> csv_named_text(Result<std::string> text, const ElementNames& names) {
  // A failed text passes its error on, and no warnings are collected for it.
  if (!text) return std::move(text).error();
  return ExportedText{std::move(*text), table_name_warnings(names, "csv")};
}

TextRow entity_column_row(ElementNames& names, EntityKey key, const EntityRecord& entity, const ColumnDef& column) {
  // Cells are matched to kEntityColumnHeaders by position alone, so a cell added or moved here
  // needs the same change there.
  return {std::string(names(key)),
          entity.label,
          column.name,
          std::string(column_type_name(column.column_type.kind)),
          flag_cell(column.is_pk),
          flag_cell(column.is_unique),
          flag_cell(column.is_indexed),
          flag_cell(column.is_fk),
          optional_cell(fk_target_name(column, names)),
          flag_cell(column.fk_optional),
          optional_cell(column.fk_on_delete),
          optional_cell(column.fk_on_update),
          flag_cell(column.is_nullable),
          optional_cell(column.default_val),
          joined_cell(column.check_constraints),
          flag_cell(column.is_soft_delete),
          flag_cell(column.is_history),
          flag_cell(column.is_tenant_scope),
          optional_cell(column.derived_expr)};
}

TextTable entity_column_table(const Model& model, ElementNames& names) {
  TextTable table{kEntityColumnHeaders, {}};
  for (EntityKey key : keys_by_id<NodeKind::Entity>(model)) {
    const EntityRecord& entity = model.entities.get(key);
    // An entity without columns adds no row.
    for (const ColumnDef& column : entity.columns) table.rows.push_back(entity_column_row(names, key, entity, column));
  }
  return table;
}

TextRow permission_callables_row(const Model& model, ElementNames& names, const access::PermissionCallables& record) {
  const ElementRecord& permission = model.permissions.get(record.permission);
  std::vector<std::string> paths;
  paths.reserve(record.paths.size());
  for (const auto& [usecase, api] : record.paths) paths.push_back(usecase_api_path(names, usecase, api));
  // The two id lists keep the record's order and any repeats, while the paths are sorted and made
  // distinct.
  return {std::string(names(record.permission)), permission.label, id_list_cell(names, record.usecases),
          id_list_cell(names, record.apis), join_ids(std::move(paths))};
}

TextTable permission_callables_table(const Model& model, ElementNames& names) {
  TextTable table{kCallablesHeaders, {}};
  for (const access::PermissionCallables& record : access::permission_callables(model))
    table.rows.push_back(permission_callables_row(model, names, record));
  return table;
}

TextRow actor_permission_audit_row(const Model& model, ElementNames& names,
                                   const access::ActorPermissionAuditRow& record) {
  const ElementRecord& actor = model.actors.get(record.actor);
  const ElementRecord& permission = model.permissions.get(record.permission);
  // A use case that needs the permission only through an API shows in the
  // paths alone.
  std::vector<std::string> direct;
  std::vector<std::string> through_apis;
  for (const access::RequirementPath& path : record.required_by) {
    // A path through an API goes to the last cell, one without to the cell before it. A use case
    // Pay that requires the permission both itself and through Charge gives Pay in one and
    // Pay->Charge in the other.
    if (path.api)
      through_apis.push_back(usecase_api_path(names, path.usecase, *path.api));
    else
      direct.emplace_back(names(path.usecase));
  }
  return {std::string(names(record.actor)), actor.label, std::string(names(record.permission)), permission.label,
          flag_cell(record.assigned), flag_cell(record.required),
          std::string(access::audit_status_text(record.status)), join_ids(std::move(direct)),
          join_ids(std::move(through_apis))};
}

TextTable actor_permission_audit_table(const Model& model, ElementNames& names) {
  TextTable table{kAuditHeaders, {}};
  for (const access::ActorPermissionAuditRow& record : access::actor_permission_audit(model))
    table.rows.push_back(actor_permission_audit_row(model, names, record));
  return table;
}

TextRow api_row(std::string_view name, const ApiRecord& api) {
  return {std::string(name), api.label, optional_cell(api.method), optional_cell(api.path),
          optional_cell(api.idempotency), optional_cell(api.mode), optional_cell(api.auth)};
}

TextRows api_rows(const Model& model, ElementNames& names) {
  TextRows rows;
  for (ApiKey key : keys_by_id<NodeKind::Api>(model)) rows.push_back(api_row(names(key), model.apis.get(key)));
  return rows;
}

}  // namespace trovlet
