#pragma once
// Predicate statements: `transitions(Order.status, Ev, a -> b).when(x == 1)`.

#include <memory>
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

// The chained calls of a statement. Most statements have none, so the calls
// wait behind one pointer instead of in an empty vector.
class CallList {
 public:
  CallList() = default;
  CallList(std::vector<ChainedCall> calls)
      : calls_(calls.empty() ? nullptr : std::make_unique<std::vector<ChainedCall>>(std::move(calls))) {}

  const ChainedCall* begin() const { return calls_ ? calls_->data() : nullptr; }
  const ChainedCall* end() const { return calls_ ? calls_->data() + calls_->size() : nullptr; }
  size_t size() const { return calls_ ? calls_->size() : 0; }
  bool empty() const { return !calls_; }
  const ChainedCall& operator[](size_t index) const { return (*calls_)[index]; }

 private:
  std::unique_ptr<std::vector<ChainedCall>> calls_;
};

struct Statement {
  std::string_view name;
  std::vector<Arg> args;  // of the head call
  CallList calls;
  Span span;  // from the name to the last ")"
};

}  // namespace trovlet
