// The four tables of the access analyses: each writes one record per row
// of its analysis, in the analysis's order, with keys turned into ids.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/access/business_inputs.h"
#include "core/access/permission_audit.h"
#include "core/access/permission_paths.h"
#include "core/access/screen_constraints.h"
#include "core/check/comparison.h"
#include "emit/csv_tables/csv_tables.h"
#include "support/csv_writer.h"

namespace trovlet {

namespace {

template <NodeKind K>
const std::string& id_of(const Model& model, ElementKey<K> key) {
  return arena_of<K>(model).get(key).id;
}

// The ids of the keys, in list order, joined with "|".
template <NodeKind K>
std::string id_list_cell(const Model& model, const std::vector<ElementKey<K>>& keys) {
  std::vector<std::string_view> ids;
  ids.reserve(keys.size());
  for (ElementKey<K> key : keys) ids.push_back(id_of(model, key));
  return csv_list_cell(ids);
}

// "{use case id}->{api id}".
std::string pair_label(const Model& model, UseCaseKey usecase, ApiKey api) {
  return id_of(model, usecase) + "->" + id_of(model, api);
}

// Texts sorted by bytes, each once, joined with "|".
std::string sorted_unique_cell(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return csv_list_cell(texts);
}

// The type name of the entity's first column of that name; empty without one.
std::string_view entity_column_type(const EntityRecord& entity, std::string_view column_name) {
  const ColumnDef* column = find_column(entity, column_name);
  return column ? column_type_name(column->column_type.kind) : std::string_view();
}

}  // namespace

Result<std::string> csv_screen_constraints(const Model& model) {
  CsvWriter writer;
  Status header = writer.write_record({"screen_id", "usecase_id", "api_id", "required_permissions", "required_media"});
  if (!header) return std::move(header).error();
  for (const access::ScreenConstraintRow& row : access::screen_constraints(model)) {
    const std::string permissions = id_list_cell(model, row.permissions);
    const std::string media = id_list_cell(model, row.media);
    Status written = writer.write_record({std::string_view(id_of(model, row.screen)), id_of(model, row.usecase),
                                          row.api ? std::string_view(id_of(model, *row.api)) : "", permissions,
                                          media});
    if (!written) return std::move(written).error();
  }
  return writer.finish();
}

Result<std::string> csv_permission_callables(const Model& model) {
  CsvWriter writer;
  Status header =
      writer.write_record({"permission_id", "permission_label", "usecase_ids", "api_ids", "usecase_api_paths"});
  if (!header) return std::move(header).error();
  for (const access::PermissionCallables& row : access::permission_callables(model)) {
    const ElementRecord& permission = model.permissions.get(row.permission);
    std::vector<std::string> paths;
    paths.reserve(row.paths.size());
    for (const auto& [usecase, api] : row.paths) paths.push_back(pair_label(model, usecase, api));
    const std::string usecases = id_list_cell(model, row.usecases);
    const std::string apis = id_list_cell(model, row.apis);
    const std::string path_cell = sorted_unique_cell(std::move(paths));
    Status written = writer.write_record({permission.id, permission.label, usecases, apis, path_cell});
    if (!written) return std::move(written).error();
  }
  return writer.finish();
}

Result<std::string> csv_actor_permission_audit(const Model& model) {
  CsvWriter writer;
  Status header = writer.write_record({"actor_id", "actor_label", "permission_id", "permission_label", "assigned",
                                       "required", "status", "required_usecase_ids", "required_api_paths"});
  if (!header) return std::move(header).error();
  for (const access::ActorPermissionAuditRow& row : access::actor_permission_audit(model)) {
    const ElementRecord& actor = model.actors.get(row.actor);
    const ElementRecord& permission = model.permissions.get(row.permission);
    std::vector<std::string> direct;
    std::vector<std::string> through_apis;
    for (const access::RequirementPath& path : row.required_by) {
      if (path.api)
        through_apis.push_back(pair_label(model, path.usecase, *path.api));
      else
        direct.push_back(id_of(model, path.usecase));
    }
    const std::string direct_cell = sorted_unique_cell(std::move(direct));
    const std::string api_cell = sorted_unique_cell(std::move(through_apis));
    Status written = writer.write_record({actor.id, actor.label, permission.id, permission.label,
                                          csv_bool_cell(row.assigned), csv_bool_cell(row.required),
                                          access::audit_status_text(row.status), direct_cell, api_cell});
    if (!written) return std::move(written).error();
  }
  return writer.finish();
}

Result<std::string> csv_business_inputs(const Model& model) {
  CsvWriter writer;
  Status header = writer.write_record({"actor_id", "actor_label", "buc_id", "usecase_id", "source_type", "source_id",
                                       "entity_id", "column_name", "column_type", "operation", "reason"});
  if (!header) return std::move(header).error();
  for (const access::BusinessInputCandidate& candidate : access::business_input_candidates(model)) {
    const ElementRecord& actor = model.actors.get(candidate.actor);
    const EntityRecord& entity = model.entities.get(candidate.entity);
    const std::string& usecase = id_of(model, candidate.usecase);
    Status written = writer.write_record({
        std::string_view(actor.id),
        actor.label,
        candidate.buc ? std::string_view(id_of(model, *candidate.buc)) : "",
        usecase,
        candidate.api ? "api" : "usecase",
        candidate.api ? std::string_view(id_of(model, *candidate.api)) : std::string_view(usecase),
        entity.id,
        candidate.column,
        entity_column_type(entity, candidate.column),
        access::input_operation_text(candidate.operation),
        candidate.reason,
    });
    if (!written) return std::move(written).error();
  }
  return writer.finish();
}

}  // namespace trovlet
