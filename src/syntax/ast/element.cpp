/*
 * Tells whether clause records are empty and gives two views of a declaration's clause groups.
 * Reading leaves the declaration unchanged and puts a shared empty record in place of a group that
 * was not written, while filling makes all the groups first. Both views hold references, so the
 * declaration must outlive them.
 */
#include "syntax/ast/element.h"

namespace trovlet {

bool RequirementClauses::empty() const {
  // A new field must join its record's check, or a record with only that field set would count as
  // empty.
  return !priority && source.empty() && stakeholder.empty() && !owner && acceptance.empty() && !status && !risk &&
         !rationale;
}

bool AdrClauses::empty() const {
  return !adr_status && context.empty() && !decision && consequence.empty() && accepted.empty() &&
         rejected.empty() && reason.empty();
}

bool ApiClauses::empty() const { return !method && !path && !idempotency && !mode && !auth; }

bool NfrClauses::empty() const {
  return !metric && !target && !window && !slo && !availability && !resilience && !audit && !logging &&
         !retention && !privacy;
}

// `required` counts as written even when it holds false: the optional is tested, not its value.
bool FieldClauses::empty() const { return !access && !required && !source; }

bool UseCaseClauses::empty() const {
  return precondition.empty() && postcondition.empty() && guard.empty() && alternative.empty() && error.empty();
}

namespace {

// The group, or an empty one when it was not written.
template <class Group>
const Group& group_or_none(const ElementClauseGroups* groups, std::optional<Box<Group>> ElementClauseGroups::*group) {
  // One constant for each group type, static so that the returned reference outlives the call.
  static const Group kNone{};
  if (groups == nullptr || !(groups->*group)) return kNone;
  return **(groups->*group);
}

}  // namespace

ElementClauses clauses_of(const ElementDecl& decl) {
  const ElementClauseGroups* groups = decl.clauses ? decl.clauses->get() : nullptr;
  return ElementClauses{group_or_none(groups, &ElementClauseGroups::requirement),
                        group_or_none(groups, &ElementClauseGroups::adr),
                        group_or_none(groups, &ElementClauseGroups::api),
                        group_or_none(groups, &ElementClauseGroups::nfr),
                        group_or_none(groups, &ElementClauseGroups::field),
                        group_or_none(groups, &ElementClauseGroups::usecase)};
}

ElementClausesToFill clauses_to_fill(ElementDecl& decl) {
  // The first call makes the holder of the groups if needed and the later ones reuse it, so
  // references already taken stay valid.
  return ElementClausesToFill{clause_group_to_fill(decl, &ElementClauseGroups::requirement),
                              clause_group_to_fill(decl, &ElementClauseGroups::adr),
                              clause_group_to_fill(decl, &ElementClauseGroups::api),
                              clause_group_to_fill(decl, &ElementClauseGroups::nfr),
                              clause_group_to_fill(decl, &ElementClauseGroups::field),
                              clause_group_to_fill(decl, &ElementClauseGroups::usecase)};
}

}  // namespace trovlet
