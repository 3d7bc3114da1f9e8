/*
 * Turns the columns of a DTO into one OpenAPI object schema. The column type fixes each property's
 * type and format, and the column's own settings add enum values, nullability and a title.
 * Nullability counts twice: it marks the property and keeps it out of "required".
 */
#include "emit/openapi/openapi_schema.h"

#include "emit/enum_values.h"

namespace trovlet {

namespace {

struct OpenApiTypeForm {
  const char* type;
  const char* format;  // null: none
};

OpenApiTypeForm openapi_type_form(ColumnTypeKind kind) {
  switch (kind) {
    case ColumnTypeKind::Int: return {"integer", "int64"};
    case ColumnTypeKind::String: return {"string", nullptr};
    case ColumnTypeKind::Money: return {"number", "double"};
    case ColumnTypeKind::DateTime: return {"string", "date-time"};
    case ColumnTypeKind::Date: return {"string", "date"};
    case ColumnTypeKind::Bool: return {"boolean", nullptr};
    case ColumnTypeKind::Decimal: return {"number", "double"};
    case ColumnTypeKind::Enum: return {"string", nullptr};
  }
  // Reached only for a value outside the enumerators; with no default label, compilers can warn
  // when a new enumerator has no case.
  return {"string", nullptr};
}

}  // namespace

JsonValue openapi_property_schema(const ColumnDef& field) {
  const OpenApiTypeForm form = openapi_type_form(field.column_type.kind);
  JsonValue property = JsonValue::object();
  property.set("type", form.type);
  if (form.format) property.set("format", form.format);
  if (field.column_type.kind == ColumnTypeKind::Enum) {
    JsonValue values = JsonValue::array();
    for (std::string_view value : distinct_enum_values(field)) values.push(value);
    // "nullable" does not widen an enum: null has to be one of its values.
    if (field.is_nullable) values.push(JsonValue());
    property.set("enum", std::move(values));
  }
  // Written only when true, because an absent "nullable" means false in OpenAPI 3.0.
  if (field.is_nullable) property.set("nullable", true);
  if (field.label) property.set("title", *field.label);
  return property;
}

JsonValue openapi_dto_schema(const std::vector<ColumnDef>& fields) {
  JsonValue properties = JsonValue::object();
  JsonValue required = JsonValue::array();
  for (const ColumnDef& field : fields) {
    properties.set(field.name, openapi_property_schema(field));
    if (!field.is_nullable) required.push(field.name);
  }
  JsonValue schema = JsonValue::object();
  schema.set("type", "object");
  schema.set("properties", std::move(properties));
  // OpenAPI 3.0 does not allow an empty "required" array.
  if (!required.as_array().empty()) schema.set("required", std::move(required));
  return schema;
}

}  // namespace trovlet
