#pragma once
// The OpenAPI schema of a DTO: an object schema with one property per field.

#include <vector>

#include "core/model/column_def.h"
#include "support/json/json_value.h"

namespace trovlet {

// {"type": "object", "properties": {...}, "required": [...]}; "required"
// lists the fields without @null, in field order, and is left out when empty.
JsonValue openapi_dto_schema(const std::vector<ColumnDef>& fields);

// The property of one field: type and format by column type, the enum
// values each once (and null for a nullable one), "nullable" for @null and
// "title" for @label.
JsonValue openapi_property_schema(const ColumnDef& field);

}  // namespace trovlet
