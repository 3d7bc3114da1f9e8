#pragma once
// The short forms in which diagnostics quote statement arguments, and the
// name forms that handlers accept where a name is expected.

#include <optional>
#include <string>

#include "syntax/ast/statement.h"

namespace trovlet {

// A reference: its last segment, "{kind}::{last}" when kind-qualified; a
// string: its text; an expression: "<expr>"; a transition: "{a} -> {b}"; a
// short text: itself.
std::string argument_text(const Arg& arg);

// A name argument: a string literal's text, or the one segment of an
// unqualified one-segment reference; none for any other form.
std::optional<std::string> argument_name(const Arg& arg);

// The single comparison an argument holds; none for any other form,
// including `and`, `or` and `not` expressions.
const Compare* argument_comparison(const Arg& arg);

// Where a handler anchors a diagnostic about an argument: its own range,
// else (a string, a transition, a short text) the whole statement.
Span argument_anchor(const Arg& arg, const Statement& statement);

}  // namespace trovlet
