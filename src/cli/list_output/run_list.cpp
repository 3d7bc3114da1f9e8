#include "cli/list_output/run_list.h"

#include "cli/list_output/access.h"
#include "cli/list_output/elements.h"
#include "support/check.h"

namespace trovlet {

std::string run_list(const Model& model, ListKind kind, ListFormat format) {
  switch (kind) {
    case ListKind::Actor: return list_actors(model, format);
    case ListKind::Entity: return list_entities(model, format);
    case ListKind::Requirement: return list_requirements(model, format);
    case ListKind::Adr: return list_adrs(model, format);
    case ListKind::AdrImpact: return list_adr_impact(model, format);
    case ListKind::Nfr: return list_nfrs(model, format);
    case ListKind::Quality: return list_qualities(model, format);
    case ListKind::Constraint: return list_constraints(model, format);
    case ListKind::Concept: return list_concepts(model, format);
    case ListKind::DomainObject: return list_domain_objects(model, format);
    case ListKind::Aggregate: return list_aggregates(model, format);
    case ListKind::ValueObject: return list_value_objects(model, format);
    case ListKind::Buc: return list_bucs(model, format);
    case ListKind::Flow: return list_flows(model, format);
    case ListKind::Step: return list_steps(model, format);
    case ListKind::Usecase: return list_usecases(model, format);
    case ListKind::Field: return list_fields(model, format);
    case ListKind::System: return list_systems(model, format);
    case ListKind::Api: return list_apis(model, format);
    case ListKind::Dto: return list_dtos(model, format);
    case ListKind::PermissionCallables: return list_permission_callables(model, format);
    case ListKind::ActorPermissionAudit: return list_actor_permission_audit(model, format);
    case ListKind::BusinessInputs: return list_business_inputs(model, format);
  }
  check_failed(__FILE__, __LINE__, "kind is a ListKind", "list kind out of range");
}

}  // namespace trovlet
