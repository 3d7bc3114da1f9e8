#include "cli/list_output/access.h"

#include <array>

#include "emit/csv_tables/shared_tables.h"

namespace trovlet {

namespace {

// "assigned" and "required" of the audit are JSON booleans.
constexpr std::array<size_t, 2> kAuditFlagColumns = {4, 5};
constexpr std::array<std::string_view, 7> kBusinessInputHeaders = {"actor_id",  "buc_id",      "usecase_id", "source",
                                                                   "entity_id", "column_name", "operation"};

// One row per record of an analysis, in its order, made by `row_of`.
template <class Record, class RowOf>
ListRowSource record_rows(const std::vector<Record>& records, RowOf row_of) {
  return [&records, row_of](const ListRowVisitor& visit) {
    for (const Record& record : records) visit_row(visit, row_of(record));
  };
}

// These two lists print a fixed text of their own when empty.
ListLayout access_layout(std::string empty_table, std::span<const size_t> json_literal_columns = {}) {
  ListLayout layout;
  layout.empty_table = std::move(empty_table);
  layout.json_literal_columns = json_literal_columns;
  return layout;
}

template <NodeKind K>
std::string id_cell(const Model& model, std::optional<ElementKey<K>> key) {
  return key ? std::string(element_id(model, *key)) : std::string();
}

}  // namespace

ListRow business_input_row(const Model& model, const access::BusinessInputCandidate& record) {
  const std::string usecase(element_id(model, record.usecase));
  return {std::string(element_id(model, record.actor)), id_cell(model, record.buc), usecase,
          record.api ? id_cell(model, record.api) : usecase, std::string(element_id(model, record.entity)),
          record.column, std::string(access::input_operation_text(record.operation))};
}

void list_permission_callables(const Model& model, ListFormat format, TextSink& out) {
  const auto records = access::permission_callables(model);
  ElementNames ids(model, IdNaming::AsDeclared);
  write_list(
      kCallablesHeaders,
      record_rows(records,
                  [&](const access::PermissionCallables& r) { return permission_callables_row(model, ids, r); }),
      format, access_layout("No permissions found.\n"), out);
}

void list_actor_permission_audit(const Model& model, ListFormat format, TextSink& out) {
  const auto records = access::actor_permission_audit(model);
  ElementNames ids(model, IdNaming::AsDeclared);
  write_list(
      kAuditHeaders,
      record_rows(records,
                  [&](const access::ActorPermissionAuditRow& r) { return actor_permission_audit_row(model, ids, r); }),
      format, access_layout("No actor permission audit rows found.\n", kAuditFlagColumns), out);
}

void list_business_inputs(const Model& model, ListFormat format, TextSink& out) {
  const auto records = access::business_input_candidates(model);
  write_list(kBusinessInputHeaders,
             record_rows(records, [&](const access::BusinessInputCandidate& r) { return business_input_row(model, r); }),
             format, plain_layout("actor input candidates"), out);
}

}  // namespace trovlet
