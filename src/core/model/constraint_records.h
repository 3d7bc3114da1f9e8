#pragma once
// The records of the multi-entity tables: constraints across entities,
// after-assertions and quantified constraints.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/model/statement_records.h"

namespace trovlet {

// The right side of a comparison whose columns name their entity.
struct QualifiedRhs {
  struct Column {
    EntityKey entity;
    std::string column;
    friend bool operator==(const Column&, const Column&) = default;
  };
  using Int = ComparisonRhs::Int;
  using Now = ComparisonRhs::Now;

  std::variant<Column, Int, Now> value;
  friend bool operator==(const QualifiedRhs&, const QualifiedRhs&) = default;
};

struct ConditionAtom {
  struct Value {
    EntityKey entity;
    std::string column;
    EffectValue value;
    friend bool operator==(const Value&, const Value&) = default;
  };
  struct Compare {
    EntityKey entity;
    std::string column;
    CmpOp op = CmpOp::Eq;
    QualifiedRhs rhs;
    friend bool operator==(const Compare&, const Compare&) = default;
  };

  std::variant<Value, Compare> atom;
  friend bool operator==(const ConditionAtom&, const ConditionAtom&) = default;
};

// Calls `add` with each atom's entity, then with the entity of a column on
// its right.
template <typename Add>
void for_each_atom_entity(const std::vector<ConditionAtom>& atoms, Add&& add) {
  for (const ConditionAtom& atom : atoms) {
    if (const auto* value = std::get_if<ConditionAtom::Value>(&atom.atom)) {
      add(value->entity);
      continue;
    }
    const auto& compare = std::get<ConditionAtom::Compare>(atom.atom);
    add(compare.entity);
    if (const auto* column = std::get_if<QualifiedRhs::Column>(&compare.rhs.value)) add(column->entity);
  }
}

// `entities` never holds a key twice: the statement's own entities in
// argument order, then those the atoms name. `along` is present exactly when
// the statement has an `along` call, in argument order.
struct MultiEntityForbidden {
  std::vector<EntityKey> entities;
  std::vector<ConditionAtom> condition;
  std::optional<std::vector<EntityKey>> along;
};

struct MultiEntityInvariant {
  std::vector<EntityKey> entities;
  std::vector<ConditionAtom> when;
  std::vector<ConditionAtom> then;
  std::optional<std::vector<EntityKey>> along;
};

struct AfterAssertion {
  std::vector<EntityKey> entities;
  std::vector<ConditionAtom> condition;
  UseCaseKey usecase;
};

enum class QuantifierKind : uint8_t { Has, None };

struct QuantifiedConstraint {
  std::vector<ConditionAtom> when;
  std::vector<ConditionAtom> where;
  EntityKey from_entity;
  EntityKey to_entity;
  QuantifierKind kind = QuantifierKind::Has;
};

}  // namespace trovlet
