/*
 * Builds the schema document as one tree of JsonValue objects and turns it into text only at the
 * end. export_json_schema lists the DTOs and entities by id, gives them distinct names, and has
 * json_schema_definition make an object schema of each; that in turn calls property_schema for
 * each column. The entity names serve both the "$defs" keys and the foreign key targets, so the
 * two agree. Warnings collect next to the text: the shared ids first, then the repeated enum
 * values, element by element.
 */
#include "emit/json_schema/json_schema.h"

#include <utility>

#include <fmt/format.h>

#include "core/query/order_by_id.h"
#include "emit/distinct_ids.h"
#include "emit/enum_values.h"
#include "emit/fk_target.h"
#include "support/json/json_text.h"

namespace trovlet {

namespace {

constexpr const char* kSchemaUri = "https://json-schema.org/draft/2020-12/schema";

struct TypeForm {
  const char* type;
  const char* format;  // null: none
};

// Money and Decimal share "number", and an Enum is a "string" whose allowed values property_schema
// adds. The return after the switch covers a kind that matches no case.
TypeForm type_form(ColumnTypeKind kind) {
  switch (kind) {
    case ColumnTypeKind::Int: return {"integer", nullptr};
    case ColumnTypeKind::String: return {"string", nullptr};
    case ColumnTypeKind::Money: return {"number", nullptr};
    case ColumnTypeKind::DateTime: return {"string", "date-time"};
    case ColumnTypeKind::Date: return {"string", "date"};
    case ColumnTypeKind::Bool: return {"boolean", nullptr};
    case ColumnTypeKind::Decimal: return {"number", nullptr};
    case ColumnTypeKind::Enum: return {"string", nullptr};
  }
  return {"string", nullptr};
}

// Writes only true flags, so a reader has to take a missing member as false.
void set_flag(JsonValue& property, const char* key, bool flag) {
  if (flag) property.set(key, true);
}

// Presence decides, not content: a text that is set but empty is still written.
void set_text(JsonValue& property, const char* key, const std::optional<std::string>& text) {
  if (text) property.set(key, *text);
}

JsonValue texts_array(const std::vector<std::string>& texts) {
  JsonValue array = JsonValue::array();
  for (const std::string& text : texts) array.push(text);
  return array;
}

JsonValue column_lists_array(const ColumnLists& lists) {
  JsonValue array = JsonValue::array();
  for (const std::vector<std::string>& list : lists) array.push(texts_array(list));
  return array;
}

// The schema of one column: the standard keywords first, then the "x-trovlet-" annotations. A JSON
// Schema validator does not check values against keywords it does not know, so the annotations
// inform readers without changing what is valid.
JsonValue property_schema(const ColumnDef& column, const DistinctIds& entity_names) {
  const TypeForm form = type_form(column.column_type.kind);
  JsonValue property = JsonValue::object();
  property.set("type", json_schema_type(form.type, column.is_nullable));
  if (form.format) property.set("format", form.format);
  if (column.column_type.kind == ColumnTypeKind::Enum) {
    JsonValue values = JsonValue::array();
    // Repeats are dropped silently here; export_json_schema gives the warning for them, so a
    // direct caller of json_schema_definition gets none.
    for (std::string_view value : distinct_enum_values(column)) values.push(value);
    // "enum" limits the value whatever "type" allows. A nullable column with values a and b needs
    // ["a", "b", null]; without the null entry, the null that "type" permits would be rejected.
    if (column.is_nullable) values.push(JsonValue());
    property.set("enum", std::move(values));
  }
  set_text(property, "title", column.label);
  // The column type decides the JSON form: a default of 3 becomes the number 3 on an Int column
  // but the string "3" on a String column.
  if (column.default_val) property.set("default", json_schema_default(column.column_type.kind, *column.default_val));

  set_flag(property, "x-trovlet-primary-key", column.is_pk);
  set_flag(property, "x-trovlet-unique", column.is_unique);
  set_flag(property, "x-trovlet-indexed", column.is_indexed);
  set_flag(property, "x-trovlet-foreign-key", column.is_fk);
  // The target's own definition, "Entity.{name}", when its id is shared.
  set_text(property, "x-trovlet-fk-target",
           fk_target_name(column, [&](EntityKey key) { return entity_names.name_of(key); }));
  set_flag(property, "x-trovlet-fk-optional", column.fk_optional);
  set_text(property, "x-trovlet-fk-on-delete", column.fk_on_delete);
  set_text(property, "x-trovlet-fk-on-update", column.fk_on_update);
  // An empty list is left out, as unset texts and false flags are.
  if (!column.check_constraints.empty())
    property.set("x-trovlet-check-constraints", texts_array(column.check_constraints));
  set_flag(property, "x-trovlet-soft-delete", column.is_soft_delete);
  set_flag(property, "x-trovlet-history", column.is_history);
  set_flag(property, "x-trovlet-tenant-scope", column.is_tenant_scope);
  set_text(property, "x-trovlet-derived", column.derived_expr);
  return property;
}

}  // namespace

JsonValue json_schema_type(std::string_view type_name, bool nullable) {
  if (!nullable) return JsonValue(type_name);
  JsonValue pair = JsonValue::array();
  pair.push(type_name);
  pair.push("null");
  return pair;
}

// Shared by both kinds: the caller passes the DTO's fields or the entity's columns, and `kind` is
// only written out, not used to choose anything.
JsonValue json_schema_definition(std::string_view kind, const ElementRecord& element,
                                 const std::vector<ColumnDef>& columns, const ColumnLists& indexes,
                                 const ColumnLists& unique_constraints, const DistinctIds& entity_names) {
  JsonValue properties = JsonValue::object();
  JsonValue required = JsonValue::array();
  for (const ColumnDef& column : columns) {
    properties.set(column.name, property_schema(column, entity_names));
    // Only nullability counts here: a column with a default is still required unless it is
    // nullable.
    if (!column.is_nullable) required.push(column.name);
  }
  JsonValue definition = JsonValue::object();
  definition.set("type", "object");
  definition.set("title", element.label);
  set_text(definition, "description", element.description);
  definition.set("properties", std::move(properties));
  // With no columns, or only nullable ones, the member is absent and not an empty array.
  if (!required.as_array().empty()) definition.set("required", std::move(required));
  // Makes an object with a member that is not a column invalid.
  definition.set("additionalProperties", false);
  definition.set("x-trovlet-kind", kind);
  // The id as the model has it, even when the "$defs" key was made distinct: the definition under
  // "Dto.Item_2" still says "Item" here.
  definition.set("x-trovlet-id", element.id);
  if (!indexes.empty()) definition.set("x-trovlet-indexes", column_lists_array(indexes));
  if (!unique_constraints.empty())
    definition.set("x-trovlet-unique-constraints", column_lists_array(unique_constraints));
  return definition;
}

ExportedText export_json_schema(const Model& model) {
  // Stands in for the index and unique lists a DTO does not have.
  static const ColumnLists kNoLists;
  constexpr std::string_view kOutput = "json-schema export";
  ExportedText exported;
  const std::vector<DtoKey> dtos = keys_by_id<NodeKind::Dto>(model);
  const std::vector<EntityKey> entities = keys_by_id<NodeKind::Entity>(model);
  // "Dto." and "Entity." keep the two kinds apart; within one, a shared id
  // gets a distinct key.
  const DistinctIds dto_keys(model, dtos);
  // Needed before the DTO loop too, since a DTO field can be a foreign key to an entity.
  const DistinctIds entity_keys(model, entities);
  // The pairs hold pointers, so the name tables are not copied. The DTO warnings come out before
  // the entity ones.
  for (const auto& [names, prefix] : {std::pair{&dto_keys, "Dto."}, std::pair{&entity_keys, "Entity."}}) {
    // The init capture makes a copy of the structured binding, which not every compiler lets a
    // lambda capture by name.
    for (std::string& warning : names->warnings(kOutput, [prefix = prefix](std::string_view name) {
           return fmt::format("'{}{}' ($defs keys are unique)", prefix, name);
         }))
      exported.warnings.push_back(std::move(warning));
  }

  JsonValue definitions = JsonValue::object();
  for (DtoKey key : dtos) {
    const DtoRecord* dto = &model.dtos.get(key);
    warn_repeated_enum_values(kOutput, "dto", dto->id, dto->fields, exported.warnings);
    definitions.set(fmt::format("Dto.{}", dto_keys.name_of(key)),
                    json_schema_definition("dto", *dto, dto->fields, kNoLists, kNoLists, entity_keys));
  }
  for (EntityKey key : entities) {
    const EntityRecord* entity = &model.entities.get(key);
    warn_repeated_enum_values(kOutput, "entity", entity->id, entity->columns, exported.warnings);
    definitions.set(fmt::format("Entity.{}", entity_keys.name_of(key)),
                    json_schema_definition("entity", *entity, entity->columns, entity->indexes,
                                           entity->unique_constraints, entity_keys));
  }
  // The root itself asks only for an object and refers to none of the definitions; a user of the
  // schema picks one by its "$defs" key. The definitions are moved in, so both loops must be
  // finished by now.
  JsonValue root = JsonValue::object();
  root.set("$schema", kSchemaUri);
  root.set("title", "Trovlet model schemas");
  root.set("type", "object");
  root.set("$defs", std::move(definitions));
  exported.text = json_document_text(root);
  return exported;
}

}  // namespace trovlet
