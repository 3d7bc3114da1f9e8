#pragma once
// The statement pass: every predicate statement is held against its
// signature and arity, its arguments are resolved and kind-checked, and it
// is recorded as a relation or handed to the handler of its name.

#include <cstdint>
#include <string_view>

#include "core/check/effect_handlers.h"
#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"
#include "core/resolve/reference.h"
#include "syntax/ast/statement.h"

namespace trovlet {

// What the pass carries from one statement to the next; one per model build.
struct StatementPass {
  TransitionColumns transition_columns;
  TransitionStates transition_states;
  // The arguments of the statement at hand, resolved; reused, not remade.
  ResolvedArgs resolved;
};

// Processes one statement written in `file`. Every diagnostic it makes is an
// error at the statement or one of its arguments, or a warning at a chained
// call a rule does not read; nothing of a statement that fails its
// signature, arity or `contains` pair check is recorded.
void process_predicate_statement(Model& model, const Statement& statement, uint32_t file, Diagnostics& diagnostics,
                                 StatementPass& pass);

// One argument of a chained `by`, `when` or `where` call of `belongs`: a
// reference must name an element of `expected_kind_word`; other forms pass.
void resolve_chain_arguments(const Model& model, const Arg& arg, std::string_view expected_kind_word, uint32_t file,
                             Diagnostics& diagnostics);

}  // namespace trovlet
