#pragma once
// The values of an Enum column as the documents write them: each once. The
// grammar keeps a repeated value (`Enum(a, b, a)`), which DBML and OpenAPI
// readers reject, so the documents drop the repeat and say so.

#include <string>
#include <string_view>
#include <vector>

#include "core/model/column_def.h"

namespace trovlet {

// The Enum's values in declared order, a repeated one at its first place
// only; empty for a column of another type.
std::vector<std::string_view> distinct_enum_values(const ColumnDef& column);

// Appends one warning per value an Enum column of the element repeats:
// "{output}: {kind} '{id}' column '{name}' lists the enum value '{v}' more
// than once; it is written once" ("field" for a DTO's).
void warn_repeated_enum_values(std::string_view output, std::string_view kind_word, std::string_view id,
                               const std::vector<ColumnDef>& columns, std::vector<std::string>& warnings);

}  // namespace trovlet
