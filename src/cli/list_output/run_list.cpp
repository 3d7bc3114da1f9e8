#include "cli/list_output/run_list.h"

#include "cli/list_output/access.h"
#include "cli/list_output/elements.h"
#include "support/check.h"

namespace trovlet {

void run_list(const Model& model, ListKind kind, ListFormat format, TextSink& out) {
  switch (kind) {
    case ListKind::Actor: return list_actors(model, format, out);
    case ListKind::Entity: return list_entities(model, format, out);
    case ListKind::Requirement: return list_requirements(model, format, out);
    case ListKind::Adr: return list_adrs(model, format, out);
    case ListKind::AdrImpact: return list_adr_impact(model, format, out);
    case ListKind::Nfr: return list_nfrs(model, format, out);
    case ListKind::Quality: return list_qualities(model, format, out);
    case ListKind::Constraint: return list_constraints(model, format, out);
    case ListKind::Concept: return list_concepts(model, format, out);
    case ListKind::DomainObject: return list_domain_objects(model, format, out);
    case ListKind::Aggregate: return list_aggregates(model, format, out);
    case ListKind::ValueObject: return list_value_objects(model, format, out);
    case ListKind::Buc: return list_bucs(model, format, out);
    case ListKind::Flow: return list_flows(model, format, out);
    case ListKind::Step: return list_steps(model, format, out);
    case ListKind::Usecase: return list_usecases(model, format, out);
    case ListKind::Field: return list_fields(model, format, out);
    case ListKind::System: return list_systems(model, format, out);
    case ListKind::Api: return list_apis(model, format, out);
    case ListKind::Dto: return list_dtos(model, format, out);
    case ListKind::PermissionCallables: return list_permission_callables(model, format, out);
    case ListKind::ActorPermissionAudit: return list_actor_permission_audit(model, format, out);
    case ListKind::BusinessInputs: return list_business_inputs(model, format, out);
  }
  check_failed(__FILE__, __LINE__, "kind is a ListKind", "list kind out of range");
}

}  // namespace trovlet
