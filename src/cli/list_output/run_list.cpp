/*
 * Hands the model, format and sink to the one lister that matches the chosen kind, and passes on
 * the warnings it may return. Making the rows and writing them is left to the listers. Where a
 * lister's result is not returned, the caller gets an empty vector, which means there is nothing
 * to warn about.
 */
#include "cli/list_output/run_list.h"

#include "cli/list_output/access.h"
#include "cli/list_output/elements.h"
#include "support/check.h"

namespace trovlet {

std::vector<std::string> run_list(const Model& model, ListKind kind, ListFormat format, TextSink& out) {
  // There is no default label, so a compiler that checks enum switches can point out a kind added
  // without a case.
  switch (kind) {
    case ListKind::Actor: list_actors(model, format, out); return {};
    case ListKind::Entity: return list_entities(model, format, out);
    case ListKind::Requirement: list_requirements(model, format, out); return {};
    case ListKind::Adr: list_adrs(model, format, out); return {};
    case ListKind::AdrImpact: list_adr_impact(model, format, out); return {};
    case ListKind::Nfr: list_nfrs(model, format, out); return {};
    case ListKind::Quality: list_qualities(model, format, out); return {};
    case ListKind::Constraint: list_constraints(model, format, out); return {};
    case ListKind::Concept: list_concepts(model, format, out); return {};
    case ListKind::DomainObject: list_domain_objects(model, format, out); return {};
    case ListKind::Aggregate: list_aggregates(model, format, out); return {};
    case ListKind::ValueObject: list_value_objects(model, format, out); return {};
    case ListKind::Buc: list_bucs(model, format, out); return {};
    case ListKind::Flow: list_flows(model, format, out); return {};
    case ListKind::Step: list_steps(model, format, out); return {};
    case ListKind::Usecase: list_usecases(model, format, out); return {};
    case ListKind::Field: list_fields(model, format, out); return {};
    case ListKind::System: list_systems(model, format, out); return {};
    case ListKind::Api: list_apis(model, format, out); return {};
    case ListKind::Dto: list_dtos(model, format, out); return {};
    case ListKind::PermissionCallables: return list_permission_callables(model, format, out);
    case ListKind::ActorPermissionAudit: return list_actor_permission_audit(model, format, out);
    case ListKind::BusinessInputs: return list_business_inputs(model, format, out);
  }
  // Reached when kind holds a value outside the cases, such as a number cast to ListKind. No
  // return follows, so this relies on check_failed not coming back.
  check_failed(__FILE__, __LINE__, "kind is a ListKind", "list kind out of range");
}

}  // namespace trovlet
