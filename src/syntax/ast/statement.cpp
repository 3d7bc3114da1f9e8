/*
 * Finds an argument's span: stored for a Ref, derived from the comparison by expr_extent for an
 * Expr, otherwise nullopt.
 */
#include "syntax/ast/statement.h"

namespace trovlet {

std::optional<Span> arg_span(const Arg& arg) {
  switch (arg.kind()) {
    case ArgKind::Ref: return std::get<QRef>(arg.value).span;
    case ArgKind::Expr: return expr_extent(std::get<Expr>(arg.value));
    case ArgKind::Str:
    case ArgKind::Transition:
    case ArgKind::Text: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace trovlet
