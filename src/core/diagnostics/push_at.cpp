/*
 * Turns statement arguments and expressions into byte ranges and appends a diagnostic there, each
 * function handing its range to push_diagnostic.
 */
#include "core/diagnostics/push_at.h"

#include <utility>

namespace trovlet {

Span arg_range(const Arg& arg) { return arg_span(arg).value_or(Span{}); }

void push_diagnostic_at_arg(uint32_t file, Diagnostics& list, const std::vector<Arg>& args, size_t position,
                            DiagnosticKind kind) {
  // The bounds test comes before the indexing, so a caller may report a missing argument by its
  // position: with two arguments, position 2 gives 0..0.
  const Span at = position < args.size() ? arg_range(args[position]) : Span{};
  push_diagnostic(file, list, at.start, at.end, std::move(kind));
}

void push_diagnostic_for_arg(uint32_t file, Diagnostics& list, const Arg& arg, DiagnosticKind kind) {
  const Span at = arg_range(arg);
  push_diagnostic(file, list, at.start, at.end, std::move(kind));
}

void push_diagnostic_at_record(uint32_t file, Diagnostics& list, const Expr& comparison, DiagnosticKind kind) {
  const Span at = expr_extent(comparison);
  push_diagnostic(file, list, at.start, at.end, std::move(kind));
}

}  // namespace trovlet
