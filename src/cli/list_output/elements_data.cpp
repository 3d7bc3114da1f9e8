// The data and interface lists: entity columns, field mappings, APIs and
// DTO fields.

#include <array>

#include "cli/list_output/elements.h"
#include "cli/list_output/render.h"
#include "core/check/comparison.h"
#include "core/query/order_by_id.h"
#include "emit/csv_tables/shared_tables.h"

namespace trovlet {

namespace {

constexpr std::array<std::string_view, 7> kFieldHeaders = {"field_id", "field_label", "access",     "required",
                                                           "source",   "entity_id",   "column_name"};

constexpr std::array<std::string_view, 7> kApiHeaders = {"api_id", "api_label", "method",     "path",
                                                         "idempotency", "mode", "auth_scheme"};

constexpr std::array<std::string_view, 5> kDtoHeaders = {"dto_id", "dto_label", "field_name", "field_type",
                                                         "required"};

std::string type_cell(const ColumnDef& column) { return std::string(column_type_name(column.column_type.kind)); }

}  // namespace

std::string list_entities(const Model& model, ListFormat format) {
  const TextTable table = entity_column_table(model);
  return render_rows(table.headers, table.rows, format, "entities");
}

std::string list_fields(const Model& model, ListFormat format) {
  // Each field's mappings in statement order, found without a walk per field.
  std::vector<std::vector<const FieldMapping*>> mappings(model.fields.size() + 1);
  for (const FieldMapping& mapping : model.field_mappings)
    if (model.fields.contains(mapping.field)) mappings[mapping.field.index].push_back(&mapping);

  ListRows rows;
  for (FieldKey key : keys_by_id<NodeKind::Field>(model)) {
    const FieldRecord& field = model.fields.get(key);
    const auto row = [&](std::string entity_id, std::string column) -> ListRow {
      return {field.id,
              field.label,
              optional_cell(field.access),
              flag_cell(field.required.value_or(false)),
              optional_cell(field.source),
              std::move(entity_id),
              std::move(column)};
    };
    if (mappings[key.index].empty()) rows.push_back(row("", ""));
    for (const FieldMapping* mapping : mappings[key.index])
      rows.push_back(row(model.entities.get(mapping->entity).id, mapping->column));
  }
  return render_rows(kFieldHeaders, rows, format, "fields");
}

std::string list_apis(const Model& model, ListFormat format) {
  return render_rows(kApiHeaders, api_rows(model), format, "APIs");
}

std::string list_dtos(const Model& model, ListFormat format) {
  ListRows rows;
  for (DtoKey key : keys_by_id<NodeKind::Dto>(model)) {
    const DtoRecord& dto = model.dtos.get(key);
    if (dto.fields.empty()) rows.push_back({dto.id, dto.label, "", "", ""});
    for (const ColumnDef& field : dto.fields)
      rows.push_back({dto.id, dto.label, field.name, type_cell(field), flag_cell(!field.is_nullable)});
  }
  return render_rows(kDtoHeaders, rows, format, "DTOs");
}

}  // namespace trovlet
