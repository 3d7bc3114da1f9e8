#include "core/state/typescript_shapes.h"

#include <string_view>
#include <unordered_map>

#include "core/state/analyze.h"
#include "core/state/entity_lifecycle.h"

namespace trovlet {

namespace {

FieldShape field_shape(const AbstractValue& value, const std::optional<std::string>& type_text) {
  switch (value.kind) {
    case AbstractValueKind::Variant: return {FieldShapeKind::Literal, value.variant, false, std::nullopt};
    case AbstractValueKind::Bool: return {FieldShapeKind::Bool, {}, value.flag, std::nullopt};
    case AbstractValueKind::Null: return {FieldShapeKind::Null, {}, false, std::nullopt};
    case AbstractValueKind::Present: return {FieldShapeKind::Present, {}, false, type_text};
  }
  return {};
}

std::optional<std::string> status_column_of(const Model& model, const LifecycleIndex& lifecycles, EntityKey entity,
                                            const StatePatternResult& result) {
  if (std::optional<LifecycleStateMap> lifecycle = entity_lifecycle_of(model, lifecycles, entity))
    return std::move(lifecycle->column);
  for (const StateAxis& axis : result.axes)
    if (axis.domain.kind == AxisDomainKind::Enum) return axis.column;
  return std::nullopt;
}

// The type text a present value of each axis carries: that of the first
// typed nullable axis of its column.
std::vector<std::optional<std::string>> present_type_texts(const StatePatternResult& result) {
  std::unordered_map<std::string_view, const std::optional<std::string>*> first_typed;
  for (const StateAxis& axis : result.axes)
    if (axis.domain.kind == AxisDomainKind::Nullable && axis.domain.type_text)
      first_typed.try_emplace(axis.column, &axis.domain.type_text);
  std::vector<std::optional<std::string>> types(result.axes.size());
  for (size_t axis = 0; axis < result.axes.size(); ++axis)
    if (auto it = first_typed.find(result.axes[axis].column); it != first_typed.end()) types[axis] = *it->second;
  return types;
}

std::vector<StateShape> state_shapes(const StatePatternResult& result, std::string_view status_column) {
  const std::vector<std::optional<std::string>> types = present_type_texts(result);
  std::vector<StateShape> shapes;
  shapes.reserve(result.patterns.size());
  for (size_t p = 0; p < result.patterns.size(); ++p) {
    StateShape shape{"_", {}, result.patterns[p].is_initial, result.patterns[p].is_terminal};
    // key_order walks the axes in byte order of their columns.
    for (uint32_t axis : result.store.key_order) {
      const std::string& column = result.axes[axis].column;
      const AbstractValue& value = pattern_value(result, p, axis);
      if (column == status_column) {
        shape.status_text = abstract_value_plain_text(value);
        continue;
      }
      shape.fields.emplace_back(column, field_shape(value, types[axis]));
    }
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

}  // namespace

std::vector<TypeScriptStateInput> typescript_state_shapes(const Model& model,
                                                          const std::vector<StatePatternResult>& results) {
  std::unordered_map<std::string_view, EntityKey> first_entity_by_id;
  for (const auto& [key, entity] : model.entities) first_entity_by_id.try_emplace(entity.id, key);
  const LifecycleIndex lifecycles = index_lifecycles(model);

  std::vector<TypeScriptStateInput> inputs;
  for (const StatePatternResult& result : results) {
    const auto found = first_entity_by_id.find(result.entity_id);
    if (found == first_entity_by_id.end()) continue;
    std::optional<std::string> status_column = status_column_of(model, lifecycles, found->second, result);
    if (!status_column) continue;
    std::vector<StateShape> shapes = state_shapes(result, *status_column);
    inputs.push_back({result.entity_id, std::move(*status_column), std::move(shapes), found->second});
  }
  return inputs;
}

std::vector<TypeScriptStateInput> typescript_states_input(const Model& model, const std::vector<std::string>& buc_ids,
                                                          uint64_t pattern_cap) {
  return typescript_state_shapes(model, analyze_state_patterns(model, buc_ids, pattern_cap));
}

}  // namespace trovlet
