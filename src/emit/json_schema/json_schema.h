#pragma once
// The JSON Schema (draft 2020-12) document of the model: one object schema
// per DTO ("Dto.{id}") and per entity ("Entity.{id}") under "$defs", with
// the column annotations carried as "x-trovlet-" members. Never fails. An id
// two modules share gets a distinct key ("Dto.Item_2"), and an enum value
// written twice is listed once; the warnings tell both.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/model.h"
#include "emit/distinct_ids.h"
#include "emit/exported_text.h"
#include "support/json/json_value.h"

namespace trovlet {

ExportedText export_json_schema(const Model& model);

using ColumnLists = std::vector<std::vector<std::string>>;

// The definition of one DTO (kind "dto", no index or unique lists) or entity
// (kind "entity"); a foreign key names its target by `entity_names`, as the
// "$defs" keys do.
JsonValue json_schema_definition(std::string_view kind, const ElementRecord& element,
                                 const std::vector<ColumnDef>& columns, const ColumnLists& indexes,
                                 const ColumnLists& unique_constraints, const DistinctIds& entity_names);

// "type": the type name, or [name, "null"] when nullable.
JsonValue json_schema_type(std::string_view type_name, bool nullable);

// A column's @default as the JSON value its type reads it as: an integer for
// Int, a finite float for Money and Decimal, true or false for Bool; the
// text itself whenever it does not read as that.
JsonValue json_schema_default(ColumnTypeKind type, std::string_view text);

}  // namespace trovlet
