#include "core/model/element_records.h"

#include <algorithm>
#include <utility>

namespace trovlet {

namespace {

// Up to this many columns a lookup compares names in order: most entities
// have a handful, and a scan of them costs less than hashing the name, and
// far less than a table node per column.
constexpr size_t kColumnScanLimit = 16;

}  // namespace

void add_column(EntityRecord& entity, ColumnDef column) {
  entity.columns.push_back(std::move(column));
  const size_t count = entity.columns.size();
  if (entity.column_positions) {
    (**entity.column_positions).try_emplace(entity.columns.back().name, count - 1);
  } else if (count > kColumnScanLimit) {
    ColumnPositions positions;
    positions.reserve(count);
    for (size_t i = 0; i < count; ++i) positions.try_emplace(entity.columns[i].name, i);
    entity.column_positions.emplace(std::move(positions));
  }
}

std::optional<size_t> column_position(const EntityRecord& entity, std::string_view name) {
  if (entity.column_positions) {
    const ColumnPositions& positions = **entity.column_positions;
    auto it = positions.find(name);
    if (it == positions.end()) return std::nullopt;
    return it->second;
  }
  for (size_t i = 0; i < entity.columns.size(); ++i)
    if (entity.columns[i].name == name) return i;
  return std::nullopt;
}

const ColumnDef* find_column(const EntityRecord& entity, std::string_view name) {
  const std::optional<size_t> position = column_position(entity, name);
  return position ? &entity.columns[*position] : nullptr;
}

const std::string* named_enum_default(const ColumnDef& column) {
  if (!column.default_val) return nullptr;
  return variant_position(column, *column.default_val) ? &*column.default_val : nullptr;
}

}  // namespace trovlet
