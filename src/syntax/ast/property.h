#pragma once
// Temporal properties: `property p "label" leads_to(a == 1, b == 2)`.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "syntax/ast/expr.h"
#include "syntax/span.h"

namespace trovlet {

enum class TemporalFormulaKind : uint8_t { Always, Eventually, LeadsTo };

// The formula of a property; it has no span of its own.
struct TemporalFormula {
  struct Always {
    Expr expr;
  };
  struct Eventually {
    Expr expr;
  };
  struct LeadsTo {
    Expr premise;
    Expr consequence;
  };

  std::variant<Always, Eventually, LeadsTo> value;

  TemporalFormulaKind kind() const { return static_cast<TemporalFormulaKind>(value.index()); }
};

struct PropertyDecl {
  std::string_view id;
  std::optional<std::string_view> label;
  TemporalFormula formula;
  Span span;  // from "property" to the formula's ")"
};

}  // namespace trovlet
