#pragma once
// The records of the model's statement tables: effects, mappings,
// transitions and single-entity rules. The statement passes append them in
// statement order; nothing rewrites them afterwards.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/model/keys.h"
#include "core/model/node_id.h"
#include "syntax/ast/expr.h"

namespace trovlet {

// The typed value of one column in an effect or a condition.
struct EffectValue {
  struct Variant {
    std::string name;
    friend bool operator==(const Variant&, const Variant&) = default;
  };
  struct Bool {
    bool value = false;
    friend bool operator==(const Bool&, const Bool&) = default;
  };
  struct Int {
    int64_t value = 0;
    friend bool operator==(const Int&, const Int&) = default;
  };
  struct Present {
    friend bool operator==(const Present&, const Present&) = default;
  };
  struct Null {
    friend bool operator==(const Null&, const Null&) = default;
  };

  std::variant<Variant, Bool, Int, Present, Null> value;
  friend bool operator==(const EffectValue&, const EffectValue&) = default;
};

// A single-entity atom `column == value`.
struct ValueAtom {
  std::string column;
  EffectValue value;
  friend bool operator==(const ValueAtom&, const ValueAtom&) = default;
};

// The right side of a single-entity comparison.
struct ComparisonRhs {
  struct Column {
    std::string name;
    friend bool operator==(const Column&, const Column&) = default;
  };
  struct Int {
    int64_t value = 0;
    friend bool operator==(const Int&, const Int&) = default;
  };
  struct Now {
    friend bool operator==(const Now&, const Now&) = default;
  };

  std::variant<Column, Int, Now> value;
  friend bool operator==(const ComparisonRhs&, const ComparisonRhs&) = default;
};

// One lowered comparison of one entity; the record holding it names the entity.
struct ComparisonProposition {
  std::string column;
  CmpOp op = CmpOp::Eq;
  ComparisonRhs rhs;
  friend bool operator==(const ComparisonProposition&, const ComparisonProposition&) = default;
};

struct SetEffect {
  std::string column;
  EffectValue value;
  EntityKey entity;
  NodeId actor;  // a use case or an event
};

struct ComparisonEffect {
  ComparisonProposition proposition;
  EntityKey entity;
  NodeId actor;
  bool value = false;  // the proposition is driven to true or to false
};

enum class MappedKind : uint8_t { Concept, DomainObject, Aggregate, ValueObject };

struct ConceptMapping {
  MappedKind source_kind = MappedKind::Concept;
  NodeId source;  // an element of the kind source_kind names
  EntityKey entity;
};

struct FieldMapping {
  std::string column;
  FieldKey field;
  EntityKey entity;
};

struct Coordination {
  UseCaseKey usecase;
  EntityKey first;
  EntityKey second;
};

// A column name that is "status" or ends with "_status": such a column is
// preferred as an entity's lifecycle column.
inline bool is_status_like(std::string_view column) {
  return column == "status" || (column.size() > 6 && column.ends_with("_status"));
}

// Whether `a` comes before `b` as the column an entity's lifecycle follows,
// of the columns its transitions move: status-like names first, each group
// in byte order. The least column is the lifecycle's.
inline bool before_as_lifecycle_column(std::string_view a, std::string_view b) {
  const bool a_status = is_status_like(a), b_status = is_status_like(b);
  return a_status != b_status ? a_status : a < b;
}

struct StateTransition {
  std::string column;
  std::string from;  // the matched Enum variant as declared
  std::string to;
  EntityKey entity;
  EventKey event;
  // The States the two ends stand as. A State stands for one entity's state
  // only, even when "{entity}_{state}" of two entities gives one id.
  StateKey from_state;
  StateKey to_state;
};

// The lowered condition of a single-entity rule, each list in argument order.
struct EntityCondition {
  std::vector<ValueAtom> atoms;
  std::vector<ComparisonProposition> comparisons;
};

struct EntityRule {
  EntityCondition condition;
  EntityKey entity;
};

struct InvariantRule {
  std::vector<ValueAtom> when_atoms;
  std::vector<ComparisonProposition> when_comparisons;
  std::vector<ValueAtom> then_atoms;
  std::vector<ComparisonProposition> then_comparisons;
  EntityKey entity;
};

}  // namespace trovlet
