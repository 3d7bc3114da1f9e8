#pragma once
// The input of the TypeScript state types: per entity with a status column,
// one flat shape per reachable pattern, read off the state-pattern results.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/model.h"
#include "core/state/state_result.h"

namespace trovlet {

enum class FieldShapeKind : uint8_t { Literal, Bool, Null, Present };

// The type of one column in one pattern.
struct FieldShape {
  FieldShapeKind kind = FieldShapeKind::Null;
  std::string literal;                   // Literal: the variant
  bool flag = false;                     // Bool: the value
  std::optional<std::string> type_text;  // Present: the nullable axis's type, if any

  friend bool operator==(const FieldShape&, const FieldShape&) = default;
};

// The shape of one value as its column's property reads it; `type_text` is
// the type a present value of the column names.
FieldShape field_shape(const AbstractValue& value, const std::optional<std::string>& type_text);

struct StateShape {
  // The pattern's status value as plain text; "_" when it holds none.
  std::string status_text;
  // Every other column of the pattern, in byte order of the columns.
  std::vector<std::pair<std::string, FieldShape>> fields;
  bool is_initial = false;
  bool is_terminal = false;
};

// What the state types of one result need beside its patterns: which axis
// holds the status column and which become properties. The patterns' shapes
// are read off the result one at a time, never gathered.
struct TypeScriptStateInput {
  const StatePatternResult* result = nullptr;
  // The column whose value tells the alternatives apart.
  std::string status_column;
  // The axis of that column; none when the patterns hold no such axis.
  std::optional<uint32_t> status_axis;
  // Every other axis, in byte order of the columns.
  std::vector<uint32_t> field_axes;
  // Per axis: the type a present value reads as, that of the first typed
  // nullable axis of its column.
  std::vector<std::optional<std::string>> present_types;
  EntityKey entity;
};

// The input of one result with this status column.
TypeScriptStateInput typescript_state_input(const StatePatternResult& result, std::string status_column,
                                            EntityKey entity = {});

// The shape of pattern `pattern` of the input's result.
StateShape state_shape(const TypeScriptStateInput& input, size_t pattern);

// One input per result, in result order, for each result whose entity is
// found (the first live entity of that id) and has a status column: its
// lifecycle column, else the column of its first Enum axis. The inputs point
// into `results`.
std::vector<TypeScriptStateInput> typescript_state_shapes(const Model& model,
                                                          const std::vector<StatePatternResult>& results);

}  // namespace trovlet
