#pragma once
// Predicate statements: `transitions(Order.status, Ev, a -> b).when(x == 1)`.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "syntax/ast/expr.h"
#include "syntax/ast/qref.h"
#include "syntax/span.h"

namespace trovlet {

enum class ArgKind : uint8_t { Ref, Str, Expr, Transition, Text };

// One argument of a statement or chained call. Only Ref and Expr keep a span.
struct Arg {
  struct Str {
    std::string_view text;  // the string literal's text, without quotes
  };
  struct Transition {
    std::string_view from;
    std::string_view to;
  };
  struct Text {
    std::string_view text;  // a cardinality such as "N:1"
  };

  // Expr is always a single comparison (a Compare node).
  std::variant<QRef, Str, Expr, Transition, Text> value;

  ArgKind kind() const { return static_cast<ArgKind>(value.index()); }
};

// The span of a Ref or Expr argument; none for the other forms.
std::optional<Span> arg_span(const Arg& arg);

// `.name(args)` after a statement's head call.
struct ChainedCall {
  std::string_view name;
  std::vector<Arg> args;
  Span span;  // from the "." to the ")"
};

struct Statement {
  std::string_view name;
  std::vector<Arg> args;  // of the head call
  std::vector<ChainedCall> calls;
  Span span;  // from the name to the last ")"
};

}  // namespace trovlet
