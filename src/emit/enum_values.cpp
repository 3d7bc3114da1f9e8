/*
 * One walk over an Enum's variants serves two callers: one keeps the distinct values, the other
 * ignores them and listens for repeats to build warnings. The returned values are views into the
 * column, which must outlive them.
 */
#include "emit/enum_values.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

namespace trovlet {

namespace {

// Calls `repeat` with each value that an earlier one already holds, and
// returns the values each once.
template <class Repeat>
std::vector<std::string_view> values_once(const ColumnDef& column, Repeat repeat) {
  std::vector<std::string_view> values;
  if (column.column_type.kind != ColumnTypeKind::Enum) return values;
  std::unordered_set<std::string_view> seen;
  for (const std::string& value : column.column_type.variants) {
    if (seen.insert(value).second)
      values.push_back(value);
    else
      repeat(value);
  }
  return values;
}

}  // namespace

std::vector<std::string_view> distinct_enum_values(const ColumnDef& column) {
  return values_once(column, [](std::string_view) {});
}

void warn_repeated_enum_values(std::string_view output, std::string_view kind_word, std::string_view id,
                               const std::vector<ColumnDef>& columns, std::vector<std::string>& warnings) {
  const std::string_view column_word = kind_word == "dto" ? "field" : "column";
  std::unordered_set<std::string_view> told;
  for (const ColumnDef& column : columns) {
    // Cleared per column, so a value repeated in two columns is reported for each.
    told.clear();
    values_once(column, [&](std::string_view value) {
      // The callback runs for every extra occurrence: Enum(a, b, a, a) calls it twice with a, and
      // this check leaves one warning.
      if (!told.insert(value).second) return;
      warnings.push_back(fmt::format("{}: {} '{}' {} '{}' lists the enum value '{}' more than once; it is "
                                     "written once",
                                     output, kind_word, id, column_word, column.name, value));
    });
  }
}

}  // namespace trovlet
