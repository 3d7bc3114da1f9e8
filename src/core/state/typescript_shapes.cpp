/*
 * Prepares state-pattern results for being written as TypeScript types. typescript_state_shapes
 * matches each result to an entity by id, picks its status column and builds an input that splits
 * the axes into the status axis and the property axes. state_shape then reads one pattern at a
 * time through that input. An input keeps a pointer to its result, so the results must stay in
 * place for as long as the inputs are used.
 */
#include "core/state/typescript_shapes.h"

#include <string_view>
#include <unordered_map>

#include "core/state/entity_lifecycle.h"

namespace trovlet {

namespace {

// The lifecycle column wins even when the result has no axis for it, in which case the status text
// of each pattern stays "_". Without a lifecycle the order of the axes decides, and nullopt makes
// the caller drop the result.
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
  // Holds pointers into the result rather than copies. try_emplace keeps the first typed axis when
  // a column has several.
  std::unordered_map<std::string_view, const std::optional<std::string>*> first_typed;
  for (const StateAxis& axis : result.axes)
    if (axis.domain.kind == AxisDomainKind::Nullable && axis.domain.type_text)
      first_typed.try_emplace(axis.column, &axis.domain.type_text);
  // Indexed by axis, not by column, so axes that share a column get the same text. A column
  // without a typed nullable axis stays nullopt.
  std::vector<std::optional<std::string>> types(result.axes.size());
  for (size_t axis = 0; axis < result.axes.size(); ++axis)
    if (auto it = first_typed.find(result.axes[axis].column); it != first_typed.end()) types[axis] = *it->second;
  return types;
}

}  // namespace

// The type text matters for a present value only; the other kinds ignore it.
FieldShape field_shape(const AbstractValue& value, const std::optional<std::string>& type_text) {
  switch (value.kind) {
    case AbstractValueKind::Variant: return {FieldShapeKind::Literal, value.variant, false, std::nullopt};
    case AbstractValueKind::Bool: return {FieldShapeKind::Bool, {}, value.flag, std::nullopt};
    case AbstractValueKind::Null: return {FieldShapeKind::Null, {}, false, std::nullopt};
    case AbstractValueKind::Present: return {FieldShapeKind::Present, {}, false, type_text};
  }
  // Reached only for a value outside the enumerators; the default shape has kind Null.
  return {};
}

TypeScriptStateInput typescript_state_input(const StatePatternResult& result, std::string status_column,
                                            EntityKey entity) {
  TypeScriptStateInput input{&result, std::move(status_column), std::nullopt, {}, present_type_texts(result), entity};
  // key_order walks the axes in byte order of their columns.
  for (uint32_t axis : result.store.key_order) {
    if (result.axes[axis].column == input.status_column)
      input.status_axis = axis;
    else
      input.field_axes.push_back(axis);
  }
  return input;
}

// `pattern` must be a valid index into the result's patterns, and `input.result` must be set;
// neither is checked.
StateShape state_shape(const TypeScriptStateInput& input, size_t pattern) {
  const StatePatternResult& result = *input.result;
  StateShape shape{"_", {}, result.patterns[pattern].is_initial, result.patterns[pattern].is_terminal};
  // The status may hold a value other than a variant: a null one gives the text "null", not "_".
  if (input.status_axis) shape.status_text = abstract_value_plain_text(pattern_value(result, pattern, *input.status_axis));
  for (uint32_t axis : input.field_axes)
    shape.fields.emplace_back(result.axes[axis].column,
                              field_shape(pattern_value(result, pattern, axis), input.present_types[axis]));
  return shape;
}

std::vector<TypeScriptStateInput> typescript_state_shapes(const Model& model,
                                                          const std::vector<StatePatternResult>& results) {
  std::unordered_map<std::string_view, EntityKey> first_entity_by_id;
  // The first entity with an id keeps it, as try_emplace ignores later ones. The keys view the ids
  // inside the model.
  for (const auto& [key, entity] : model.entities) first_entity_by_id.try_emplace(entity.id, key);
  const LifecycleIndex lifecycles = index_lifecycles(model);

  std::vector<TypeScriptStateInput> inputs;
  for (const StatePatternResult& result : results) {
    const auto found = first_entity_by_id.find(result.entity_id);
    if (found == first_entity_by_id.end()) continue;
    std::optional<std::string> status_column = status_column_of(model, lifecycles, found->second, result);
    if (!status_column) continue;
    inputs.push_back(typescript_state_input(result, std::move(*status_column), found->second));
  }
  return inputs;
}

}  // namespace trovlet
