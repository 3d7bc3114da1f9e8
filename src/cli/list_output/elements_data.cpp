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

// The order must match the row lambda in list_fields; the last two columns come from the mapping,
// the others from the field.
constexpr std::array<std::string_view, 7> kFieldHeaders = {"field_id", "field_label", "access",     "required",
                                                           "source",   "entity_id",   "column_name"};

// The cells come from the shared api_row, so a column added there needs a header here, or the
// renderer's width check fails.
constexpr std::array<std::string_view, 7> kApiHeaders = {"api_id", "api_label", "method",     "path",
                                                         "idempotency", "mode", "auth_scheme"};

constexpr std::array<std::string_view, 5> kDtoHeaders = {"dto_id", "dto_label", "field_name", "field_type",
                                                         "required"};

// Names the type by its kind alone.
std::string type_cell(const ColumnDef& column) { return std::string(column_type_name(column.column_type.kind)); }

}  // namespace

std::vector<std::string> list_entities(const Model& model, ListFormat format, TextSink& out) {
  const auto keys = keys_by_id<NodeKind::Entity>(model);
  // One ElementNames serves both passes of a table and the warnings afterwards, so the widths, the
  // printed names and the warnings rest on the same naming.
  ElementNames names(model, IdNaming::Distinct);
  const ListRowSource rows = [&](const ListRowVisitor& visit) {
    for (EntityKey key : keys) {
      const EntityRecord& entity = model.entities.get(key);
      // An entity without columns yields no row, so a model whose entities all lack columns prints
      // the empty table text.
      for (const ColumnDef& column : entity.columns) visit_row(visit, entity_column_row(names, key, entity, column));
    }
  };
  write_list(kEntityColumnHeaders, rows, format, plain_layout("entities"), out);
  return table_name_warnings(names, "list");
}

void list_fields(const Model& model, ListFormat format, TextSink& out) {
  // Each field's mappings in statement order, found without a walk per field.
  std::vector<std::vector<const FieldMapping*>> mappings(model.fields.size() + 1);
  // Slots are addressed by the key's index, and the one extra slot admits an index equal to the
  // number of fields. The contains test comes first, so a mapping to an unknown field is dropped
  // before its index is used.
  for (const FieldMapping& mapping : model.field_mappings)
    if (model.fields.contains(mapping.field)) mappings[mapping.field.index].push_back(&mapping);

  const auto keys = keys_by_id<NodeKind::Field>(model);
  const ListRowSource rows = [&](const ListRowVisitor& visit) {
    for (FieldKey key : keys) {
      const FieldRecord& field = model.fields.get(key);
      // Builds the row of one mapping around the field's own cells. A field that does not say
      // whether it is required prints "false", the same as one that says no.
      const auto row = [&](std::string entity_id, std::string column) -> ListRow {
        return {field.id,
                field.label,
                optional_cell(field.access),
                flag_cell(field.required.value_or(false)),
                optional_cell(field.source),
                std::move(entity_id),
                std::move(column)};
      };
      // A field without mappings still gets one row, with empty entity and column cells; a field
      // with three mappings gets three rows that differ only in those two cells.
      if (mappings[key.index].empty()) visit_row(visit, row("", ""));
      // The entity goes by its plain id here, while list_entities may show the same entity under a
      // distinct name.
      for (const FieldMapping* mapping : mappings[key.index])
        visit_row(visit, row(model.entities.get(mapping->entity).id, mapping->column));
    }
  };
  write_list(kFieldHeaders, rows, format, plain_layout("fields"), out);
}

void list_apis(const Model& model, ListFormat format, TextSink& out) {
  const auto keys = keys_by_id<NodeKind::Api>(model);
  const ListRowSource rows = [&](const ListRowVisitor& visit) {
    for (ApiKey key : keys) {
      const ApiRecord& api = model.apis.get(key);
      // The first argument is the name to print; passing the plain id means APIs that share an id
      // look alike here.
      visit_row(visit, api_row(api.id, api));
    }
  };
  write_list(kApiHeaders, rows, format, plain_layout("APIs"), out);
}

void list_dtos(const Model& model, ListFormat format, TextSink& out) {
  const auto keys = keys_by_id<NodeKind::Dto>(model);
  const ListRowSource rows = [&](const ListRowVisitor& visit) {
    for (DtoKey key : keys) {
      const DtoRecord& dto = model.dtos.get(key);
      // Unlike an entity without columns, a DTO without fields keeps one row, its three field
      // cells empty.
      if (dto.fields.empty()) visit_row(visit, {dto.id, dto.label, "", "", ""});
      // DTO fields are stored as column definitions, so "required" is derived as the opposite of
      // nullable.
      for (const ColumnDef& field : dto.fields)
        visit_row(visit, {dto.id, dto.label, field.name, type_cell(field), flag_cell(!field.is_nullable)});
    }
  };
  write_list(kDtoHeaders, rows, format, plain_layout("DTOs"), out);
}

}  // namespace trovlet
