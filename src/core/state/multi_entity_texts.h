#pragma once
// The texts of multi-entity constraints, after-assertions and quantifiers:
// entity lists, atoms, conditions and witness combinations.

#include <string>
#include <vector>

#include "core/model/model.h"
#include "core/state/state_result.h"

namespace trovlet {

// Entity ids joined with ", ".
std::string entity_names_text(const Model& model, const std::vector<EntityKey>& entities);
// "{entity}.{column} {op} {rhs}"; the right side an entity column, a number or "now".
std::string comparison_atom_text(const Model& model, const ConditionAtom::Compare& atom);
// "{entity}.{column}={value}" for a value atom, "{comparison}=true" for a comparison.
std::string atom_text(const Model& model, const ConditionAtom& atom);
// The atom as a condition writes it: "{entity}.{column} == {value}", or the
// comparison.
std::string written_atom_text(const Model& model, const ConditionAtom& atom);
// "after({use case}).assert({atoms})", the atoms as written, joined with ", ".
std::string after_assertion_text(const Model& model, const AfterAssertion& assertion);
// The atom texts joined with " AND ".
std::string condition_text(const Model& model, const std::vector<ConditionAtom>& atoms);
// "{entity}({pattern text})".
std::string witness_entry_text(const StatePatternResult& result, size_t pattern);

}  // namespace trovlet
