// How a column's @default text reads under its column type.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/check/comparison.h"
#include "emit/column_default.h"
#include "emit/json_schema/json_schema.h"

namespace trovlet {

namespace {

// The nearest double of a decimal text; nothing when it is too large for a
// double. A value too small for one reads as zero or a subnormal.
std::optional<double> read_decimal(std::string_view text) {
  if (!is_decimal_text(text)) return std::nullopt;
  const std::string copy(text);
  errno = 0;
  // trovlet never sets a locale, so strtod reads the "C" decimal point.
  const double value = std::strtod(copy.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

JsonValue json_schema_default(ColumnTypeKind type, std::string_view text) {
  switch (type) {
    case ColumnTypeKind::Int:
      if (std::optional<int64_t> value = parse_integer_text(text)) return *value;
      break;
    case ColumnTypeKind::Money:
    case ColumnTypeKind::Decimal:
      if (std::optional<double> value = read_decimal(text)) return *value;
      break;
    case ColumnTypeKind::Bool:
      if (text == "true") return true;
      if (text == "false") return false;
      break;
    case ColumnTypeKind::String:
    case ColumnTypeKind::DateTime:
    case ColumnTypeKind::Date:
    case ColumnTypeKind::Enum: break;
  }
  return JsonValue(text);
}

}  // namespace trovlet
