#pragma once
// The element lists of `list`: one lister per kind, each reading its arena
// in id order (stable, so equal ids from different modules keep their
// registration order) and returning the whole rendered text.

#include <string>

#include "cli/args/value_enums.h"
#include "core/model/model.h"

namespace trovlet {

// The ten id/label lists.
std::string list_actors(const Model& model, ListFormat format);
std::string list_qualities(const Model& model, ListFormat format);
std::string list_concepts(const Model& model, ListFormat format);
std::string list_domain_objects(const Model& model, ListFormat format);
std::string list_aggregates(const Model& model, ListFormat format);
std::string list_value_objects(const Model& model, ListFormat format);
std::string list_bucs(const Model& model, ListFormat format);
std::string list_flows(const Model& model, ListFormat format);
std::string list_steps(const Model& model, ListFormat format);
std::string list_systems(const Model& model, ListFormat format);

// Requirement-side metadata: one row per element, or per decided element.
std::string list_requirements(const Model& model, ListFormat format);
std::string list_adrs(const Model& model, ListFormat format);
std::string list_adr_impact(const Model& model, ListFormat format);
std::string list_nfrs(const Model& model, ListFormat format);
std::string list_constraints(const Model& model, ListFormat format);
std::string list_usecases(const Model& model, ListFormat format);

// The data side: a row per entity column, per field mapping, per API and
// per DTO field.
std::string list_entities(const Model& model, ListFormat format);
std::string list_fields(const Model& model, ListFormat format);
std::string list_apis(const Model& model, ListFormat format);
std::string list_dtos(const Model& model, ListFormat format);

}  // namespace trovlet
