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

struct StateShape {
  // The pattern's status value as plain text; "_" when it holds none.
  std::string status_text;
  // Every other column of the pattern, in byte order of the columns.
  std::vector<std::pair<std::string, FieldShape>> fields;
  bool is_initial = false;
  bool is_terminal = false;
};

struct TypeScriptStateInput {
  std::string entity_id;
  // The column whose value tells the alternatives apart.
  std::string status_column;
  // One per pattern, in pattern order.
  std::vector<StateShape> shapes;
  EntityKey entity;
};

// One input per result, in result order, for each result whose entity is
// found (the first live entity of that id) and has a status column: its
// lifecycle column, else the column of its first Enum axis.
std::vector<TypeScriptStateInput> typescript_state_shapes(const Model& model,
                                                          const std::vector<StatePatternResult>& results);

// The shapes of the analysis with these BUC ids and pattern cap.
std::vector<TypeScriptStateInput> typescript_states_input(const Model& model, const std::vector<std::string>& buc_ids,
                                                          uint64_t pattern_cap);

}  // namespace trovlet
