#pragma once
// The chained calls a rule statement reads, and a warning at each call it
// does not: such a call records nothing, and would otherwise be dropped
// without a word.

#include <cstdint>

#include "core/diagnostics/diagnostic.h"
#include "syntax/ast/statement.h"

namespace trovlet {

// The rule statements, each in the form the dispatch chose; the form
// decides which chained calls are read.
enum class RuleForm : uint8_t {
  EntityForbidden,
  CrossForbidden,
  Required,
  Exclusive,
  EntityInvariant,
  CrossInvariant,
  After,
  When,
};

// Warns at each chained call of `statement` that its form does not read,
// in call order: a `has` or `none` with the rule that says where it is
// read, any other call with what the statement reads instead.
void warn_unread_calls(const Statement& statement, RuleForm form, uint32_t file, Diagnostics& diagnostics);

}  // namespace trovlet
