#pragma once
// The handlers of the rule statements: single-entity forbidden, required,
// exclusive and invariant rules; multi-entity forbidden and invariant;
// `after` with its assertions and `when` with its quantifiers. The
// statement dispatch calls them after the signature and arity checks.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"
#include "core/resolve/reference.h"
#include "syntax/ast/statement.h"

namespace trovlet {

// `when(...)`, which has no signature checks at all.
void process_when(Model& model, const Statement& statement, uint32_t file, Diagnostics& diagnostics);

// The multi-entity forms; their arguments are not resolved beforehand.
void register_multi_entity_forbidden(Model& model, const Statement& statement, uint32_t file,
                                     Diagnostics& diagnostics);
void register_multi_entity_invariant(Model& model, const Statement& statement, uint32_t file,
                                     Diagnostics& diagnostics);

void process_after(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
                   Diagnostics& diagnostics);

// Single-entity rules: the entity first, the conditions after it.
void process_forbidden(Model& model, const std::vector<Arg>& args, const ResolvedArgs& resolved, uint32_t file,
                       Diagnostics& diagnostics);
void process_required(Model& model, const std::vector<Arg>& args, const ResolvedArgs& resolved, uint32_t file,
                      Diagnostics& diagnostics);
void process_exclusive(Model& model, const std::vector<Arg>& args, const ResolvedArgs& resolved, uint32_t file,
                       Diagnostics& diagnostics);
// The single-entity invariant reads only its chained `when` and `then` calls.
void process_invariant(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
                       Diagnostics& diagnostics);

// The condition of a single-entity rule: each comparison argument becomes a
// value atom or a comparison proposition; other arguments are skipped, and a
// comparison the typing rejects is left out. None when a value or column
// error was reported: that drops the whole condition.
std::optional<EntityCondition> lower_entity_condition(const EntityRecord& entity, std::span<const Arg> args,
                                                      uint32_t file, Diagnostics& diagnostics);

}  // namespace trovlet
