#include "cli/list_output/access.h"

#include <array>

#include <fmt/format.h>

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
std::string name_cell(ElementNames& names, std::optional<ElementKey<K>> key) {
  return key ? std::string(names(*key)) : std::string();
}

}  // namespace

ListRow business_input_row(ElementNames& names, const access::BusinessInputCandidate& record) {
  const std::string usecase(names(record.usecase));
  // The source names the use case itself or an API it invokes: an API of the
  // use case's own name goes by "api::{name}", or its row would read as the
  // use case's.
  std::string source = record.api ? name_cell(names, record.api) : usecase;
  if (record.api && source == usecase) source = fmt::format("{}::{}", node_kind_word(NodeKind::Api), source);
  return {std::string(names(record.actor)), name_cell(names, record.buc), usecase, std::move(source),
          std::string(names(record.entity)), record.column,
          std::string(access::input_operation_text(record.operation))};
}

std::vector<std::string> list_permission_callables(const Model& model, ListFormat format, TextSink& out) {
  const auto records = access::permission_callables(model);
  ElementNames names(model, IdNaming::Distinct);
  write_list(
      kCallablesHeaders,
      record_rows(records,
                  [&](const access::PermissionCallables& r) { return permission_callables_row(model, names, r); }),
      format, access_layout("No permissions found.\n"), out);
  return table_name_warnings(names, "list");
}

std::vector<std::string> list_actor_permission_audit(const Model& model, ListFormat format, TextSink& out) {
  const auto records = access::actor_permission_audit(model);
  ElementNames names(model, IdNaming::Distinct);
  write_list(
      kAuditHeaders,
      record_rows(records,
                  [&](const access::ActorPermissionAuditRow& r) { return actor_permission_audit_row(model, names, r); }),
      format, access_layout("No actor permission audit rows found.\n", kAuditFlagColumns), out);
  return table_name_warnings(names, "list");
}

std::vector<std::string> list_business_inputs(const Model& model, ListFormat format, TextSink& out) {
  const auto records = access::business_input_candidates(model);
  ElementNames names(model, IdNaming::Distinct);
  write_list(kBusinessInputHeaders,
             record_rows(records, [&](const access::BusinessInputCandidate& r) { return business_input_row(names, r); }),
             format, plain_layout("actor input candidates"), out);
  return table_name_warnings(names, "list");
}

}  // namespace trovlet
