#include "cli/list_output/access.h"

#include <algorithm>
#include <array>

#include "cli/list_output/cells.h"

namespace trovlet {

namespace {

constexpr std::array<std::string_view, 5> kCallablesHeaders = {"permission_id", "permission_label", "usecase_ids",
                                                               "api_ids", "usecase_api_paths"};
constexpr std::array<std::string_view, 9> kAuditHeaders = {
    "actor_id", "actor_label", "permission_id",        "permission_label",  "assigned",
    "required", "status",      "required_usecase_ids", "required_api_paths"};
// "assigned" and "required" are JSON booleans.
constexpr std::array<size_t, 2> kAuditFlagColumns = {4, 5};
constexpr std::array<std::string_view, 7> kBusinessInputHeaders = {"actor_id",  "buc_id",      "usecase_id", "source",
                                                                   "entity_id", "column_name", "operation"};

template <NodeKind K>
const std::string& id_of(const Model& model, ElementKey<K> key) {
  return arena_of<K>(model).get(key).id;
}

template <NodeKind K>
std::string ids_cell(const Model& model, const std::vector<ElementKey<K>>& keys) {
  std::vector<std::string_view> ids;
  ids.reserve(keys.size());
  for (ElementKey<K> key : keys) ids.push_back(id_of(model, key));
  return joined_cell(ids);
}

// "{use case id}->{api id}".
std::string path_text(const Model& model, UseCaseKey usecase, ApiKey api) {
  return id_of(model, usecase) + "->" + id_of(model, api);
}

std::string render_access_list(std::span<const std::string_view> headers, const ListRows& rows, ListFormat format,
                               std::string empty_table, std::span<const size_t> json_literal_columns = {}) {
  ListLayout layout;
  layout.empty_table = std::move(empty_table);
  layout.json_literal_columns = json_literal_columns;
  return render_list(headers, rows, format, layout);
}

}  // namespace

std::string join_ids(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return joined_cell(texts);
}

ListRows permission_callables_rows(const Model& model, const std::vector<access::PermissionCallables>& records) {
  ListRows rows;
  rows.reserve(records.size());
  for (const access::PermissionCallables& record : records) {
    const ElementRecord& permission = model.permissions.get(record.permission);
    std::vector<std::string> paths;
    paths.reserve(record.paths.size());
    for (const auto& [usecase, api] : record.paths) paths.push_back(path_text(model, usecase, api));
    rows.push_back({permission.id, permission.label, ids_cell(model, record.usecases), ids_cell(model, record.apis),
                    join_ids(std::move(paths))});
  }
  return rows;
}

ListRows actor_permission_audit_rows(const Model& model, const std::vector<access::ActorPermissionAuditRow>& records) {
  ListRows rows;
  rows.reserve(records.size());
  for (const access::ActorPermissionAuditRow& record : records) {
    const ElementRecord& actor = model.actors.get(record.actor);
    const ElementRecord& permission = model.permissions.get(record.permission);
    std::vector<std::string> usecases;
    std::vector<std::string> api_paths;
    for (const access::RequirementPath& path : record.required_by) {
      if (path.api)
        api_paths.push_back(path_text(model, path.usecase, *path.api));
      else
        usecases.push_back(id_of(model, path.usecase));
    }
    rows.push_back({actor.id, actor.label, permission.id, permission.label, flag_cell(record.assigned),
                    flag_cell(record.required), std::string(access::audit_status_text(record.status)),
                    join_ids(std::move(usecases)), join_ids(std::move(api_paths))});
  }
  return rows;
}

ListRows business_input_rows(const Model& model, const std::vector<access::BusinessInputCandidate>& records) {
  ListRows rows;
  rows.reserve(records.size());
  for (const access::BusinessInputCandidate& record : records) {
    const std::string& usecase = id_of(model, record.usecase);
    rows.push_back({id_of(model, record.actor), record.buc ? id_of(model, *record.buc) : std::string(), usecase,
                    record.api ? id_of(model, *record.api) : usecase, id_of(model, record.entity), record.column,
                    std::string(access::input_operation_text(record.operation))});
  }
  return rows;
}

std::string list_permission_callables(const Model& model, ListFormat format) {
  return render_access_list(kCallablesHeaders, permission_callables_rows(model, access::permission_callables(model)),
                            format, "No permissions found.\n");
}

std::string list_actor_permission_audit(const Model& model, ListFormat format) {
  return render_access_list(kAuditHeaders, actor_permission_audit_rows(model, access::actor_permission_audit(model)),
                            format, "No actor permission audit rows found.\n", kAuditFlagColumns);
}

std::string list_business_inputs(const Model& model, ListFormat format) {
  return render_rows(kBusinessInputHeaders, business_input_rows(model, access::business_input_candidates(model)), format,
                     "actor input candidates");
}

}  // namespace trovlet
