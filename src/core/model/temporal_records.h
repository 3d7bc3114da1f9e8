#pragma once
// The record of the temporal-property table.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/model/statement_records.h"

namespace trovlet {

struct TemporalRhs {
  struct Value {
    EffectValue value;  // Bool, Null, Present or Variant
    friend bool operator==(const Value&, const Value&) = default;
  };
  using Int = ComparisonRhs::Int;
  struct Column {
    std::optional<std::string> entity;
    std::string column;
    friend bool operator==(const Column&, const Column&) = default;
  };

  std::variant<Value, Int, Column> value;
  friend bool operator==(const TemporalRhs&, const TemporalRhs&) = default;
};

struct TemporalAtom {
  std::optional<std::string> entity;  // the entity's last path segment; none for a bare column
  std::string column;
  CmpOp op = CmpOp::Eq;
  TemporalRhs rhs;
  friend bool operator==(const TemporalAtom&, const TemporalAtom&) = default;
};

// A boolean tree over atoms, kept flat so that no walk, copy or destruction
// has to recurse however deep the formula is: every node's children come
// before it, and the last node is the root.
struct TemporalExpr {
  struct Atom {
    TemporalAtom atom;
    friend bool operator==(const Atom&, const Atom&) = default;
  };
  struct Not {
    uint32_t operand = 0;
    friend bool operator==(const Not&, const Not&) = default;
  };
  struct And {
    uint32_t left = 0;
    uint32_t right = 0;
    friend bool operator==(const And&, const And&) = default;
  };
  struct Or {
    uint32_t left = 0;
    uint32_t right = 0;
    friend bool operator==(const Or&, const Or&) = default;
  };
  using Node = std::variant<Atom, Not, And, Or>;

  std::vector<Node> nodes;
  uint32_t root() const { return static_cast<uint32_t>(nodes.size() - 1); }
  friend bool operator==(const TemporalExpr&, const TemporalExpr&) = default;
};

struct PropertyFormula {
  struct Always {
    TemporalExpr expr;
  };
  struct Eventually {
    TemporalExpr expr;
  };
  struct LeadsTo {
    TemporalExpr antecedent;
    TemporalExpr consequent;
  };

  std::variant<Always, Eventually, LeadsTo> formula;
};

struct TemporalProperty {
  std::string id;
  std::string label;  // the id when the declaration has none
  PropertyFormula formula;
};

}  // namespace trovlet
