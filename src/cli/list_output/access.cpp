#include "cli/list_output/access.h"

#include <array>

#include "emit/csv_tables/shared_tables.h"

namespace trovlet {

namespace {

// "assigned" and "required" of the audit are JSON booleans.
constexpr std::array<size_t, 2> kAuditFlagColumns = {4, 5};
constexpr std::array<std::string_view, 7> kBusinessInputHeaders = {"actor_id",  "buc_id",      "usecase_id", "source",
                                                                   "entity_id", "column_name", "operation"};

// These two lists print a fixed text of their own when empty.
std::string render_access_list(const TextTable& table, ListFormat format, std::string empty_table,
                               std::span<const size_t> json_literal_columns = {}) {
  ListLayout layout;
  layout.empty_table = std::move(empty_table);
  layout.json_literal_columns = json_literal_columns;
  return render_list(table.headers, table.rows, format, layout);
}

template <NodeKind K>
std::string id_cell(const Model& model, std::optional<ElementKey<K>> key) {
  return key ? std::string(element_id(model, *key)) : std::string();
}

}  // namespace

ListRows business_input_rows(const Model& model, const std::vector<access::BusinessInputCandidate>& records) {
  ListRows rows;
  rows.reserve(records.size());
  for (const access::BusinessInputCandidate& record : records) {
    const std::string usecase(element_id(model, record.usecase));
    rows.push_back({std::string(element_id(model, record.actor)), id_cell(model, record.buc), usecase,
                    record.api ? id_cell(model, record.api) : usecase, std::string(element_id(model, record.entity)),
                    record.column, std::string(access::input_operation_text(record.operation))});
  }
  return rows;
}

std::string list_permission_callables(const Model& model, ListFormat format) {
  return render_access_list(permission_callables_table(model), format, "No permissions found.\n");
}

std::string list_actor_permission_audit(const Model& model, ListFormat format) {
  return render_access_list(actor_permission_audit_table(model), format, "No actor permission audit rows found.\n",
                            kAuditFlagColumns);
}

std::string list_business_inputs(const Model& model, ListFormat format) {
  return render_rows(kBusinessInputHeaders, business_input_rows(model, access::business_input_candidates(model)),
                     format, "actor input candidates");
}

}  // namespace trovlet
