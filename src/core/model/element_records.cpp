#include "core/model/element_records.h"

#include <utility>

namespace trovlet {

void add_column(EntityRecord& entity, ColumnDef column) {
  entity.column_positions.try_emplace(column.name, entity.columns.size());
  entity.columns.push_back(std::move(column));
}

const ColumnDef* find_column(const EntityRecord& entity, std::string_view name) {
  auto it = entity.column_positions.find(name);
  return it == entity.column_positions.end() ? nullptr : &entity.columns[it->second];
}

}  // namespace trovlet
