#include "syntax/ast/element.h"

namespace trovlet {

bool RequirementClauses::empty() const {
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

bool FieldClauses::empty() const { return !access && !required && !source; }

bool UseCaseClauses::empty() const {
  return precondition.empty() && postcondition.empty() && guard.empty() && alternative.empty() && error.empty();
}

const ElementClauses& clauses_of(const ElementDecl& decl) {
  static const ElementClauses kNone;
  return decl.clauses ? **decl.clauses : kNone;
}

ElementClauses& clauses_to_fill(ElementDecl& decl) {
  if (!decl.clauses) decl.clauses.emplace(ElementClauses{});
  return **decl.clauses;
}

}  // namespace trovlet
