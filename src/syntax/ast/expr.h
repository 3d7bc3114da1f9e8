#pragma once
// The boolean expressions of temporal formulas and the single comparisons of
// statement arguments: Expr, Operand, QualifiedColumnRef and CmpOp. Nothing
// is resolved here: names stay as written and integers stay text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "syntax/ast/qref.h"
#include "syntax/span.h"

namespace trovlet {

// The comparison operators; the number is an index into operator texts.
enum class CmpOp : uint8_t { Lt, Gt, Le, Ge, Eq, Ne };

// "<", ">", "<=", ">=", "==", "!=".
std::string_view cmp_op_text(CmpOp op);

// `Entity.column`: the entity is a one-part path spanning its identifier.
struct QualifiedColumnRef {
  QRef entity;
  std::string_view column;
  Span span;  // from the entity name to the column name
};

enum class OperandKind : uint8_t { Column, QualifiedColumn, IntLit, Now };

// One side of a comparison. Only a qualified column carries positions.
struct Operand {
  struct Column {
    std::string_view name;
  };
  struct QualifiedColumn {
    QualifiedColumnRef ref;
  };
  struct IntLit {
    std::string_view digits;  // as written, leading zeros kept
  };
  struct Now {};

  std::variant<Column, QualifiedColumn, IntLit, Now> value;

  OperandKind kind() const { return static_cast<OperandKind>(value.index()); }
};

// The debug text diagnostics quote: Column("a"), IntLit("42"), Now,
// QualifiedColumn(QualifiedColumnRef { entity: QRef { .. }, column: "b", span: 2..5 }).
std::string operand_debug(const Operand& operand);

struct Compare {
  Operand lhs;
  CmpOp op = CmpOp::Eq;
  Operand rhs;
  Span span;  // the whole comparison, first token of lhs to last token of rhs
};

enum class ExprKind : uint8_t { Compare, And, Or, Not };

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// One node of a boolean expression: a comparison, or and/or/not over
// sub-expressions it owns. Parentheses leave no node. Trees can be deep (a
// long and-chain is a left-deep spine), so destruction, copying and printing
// never recurse. Build nodes with the make_* functions.
struct Expr {
  ExprKind kind = ExprKind::Compare;
  std::unique_ptr<Compare> compare;  // Compare
  ExprPtr left;                      // And, Or
  ExprPtr right;                     // And, Or
  ExprPtr operand;                   // Not

  static Expr make_compare(Compare compare);
  static Expr make_and(Expr left, Expr right);
  static Expr make_or(Expr left, Expr right);
  static Expr make_not(Expr operand);

  Expr() = default;
  Expr(Expr&&) = default;
  Expr& operator=(Expr&&) = default;
  ~Expr();
};

// A deep copy.
Expr clone_expr(const Expr& expr);

// The derived extent: from the start of the first comparison to the end of
// the last one (a leading "not" and enclosing parentheses lie outside it).
Span expr_extent(const Expr& expr);

// An operand as written: `status`, `Order.total`, `007` (digits as written), `now`.
std::string operand_text(const Operand& operand);

// The texts around the operands of and, or and not when an expression is
// printed: open, then the left operand, between, the right one, then close.
struct ExprFrames {
  std::string_view and_open, and_between, or_open, or_between, not_open, close;
};

// Comparisons as `a == 1`, the other nodes framed; deep trees print without
// recursion.
std::string print_expr(const Expr& expr, const ExprFrames& frames);

// A compact one-line form for tests and debugging:
// Or(And(Not(a == 1), b == 2), Order.x >= now).
std::string expr_debug(const Expr& expr);

}  // namespace trovlet
