#pragma once
// Appending diagnostics located at statement arguments and expressions. An
// argument without a range of its own (a string, a transition a -> b, a
// short text such as N:1) is located at 0..0 of the statement's file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "syntax/ast/statement.h"

namespace trovlet {

// The argument's range: a reference's own, an expression's extent, else 0..0.
Span arg_range(const Arg& arg);

// An error at the argument at `position`; past the last argument, at 0..0.
void push_diagnostic_at_arg(uint32_t file, Diagnostics& list, const std::vector<Arg>& args, size_t position,
                            DiagnosticKind kind);
// An error at the argument.
void push_diagnostic_for_arg(uint32_t file, Diagnostics& list, const Arg& arg, DiagnosticKind kind);
// An error at the expression's extent (a comparison's own range).
void push_diagnostic_at_record(uint32_t file, Diagnostics& list, const Expr& comparison, DiagnosticKind kind);

}  // namespace trovlet
