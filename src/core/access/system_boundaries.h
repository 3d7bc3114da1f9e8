#pragma once
// System boundaries: the APIs a system contains and the entities inside its
// boundary (owned, or operated by one of its APIs); and the checks that
// ownership, API placement, relations across boundaries and `coordinates`
// statements agree. Read by the technical-area diagrams and the
// consistency checks.

#include <string>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"

namespace trovlet::access {

// Only systems that contain an API or own an entity have a boundary.
struct SystemBoundary {
  // Ordered by id, each once.
  std::vector<ApiKey> apis;
  // Owned and operated entities in one list, ordered by id, each once.
  std::vector<EntityKey> entities;
  SystemKey system;
};

// Ordered by system id.
std::vector<SystemBoundary> system_boundaries(const Model& model);

// Warnings of kinds 52 to 59 in rule order: APIs in several systems,
// entities operated across systems, several owners and owned entities no
// API of the owner operates (by entity), APIs operating other systems'
// entities, relations crossing boundaries uncoordinated, then the
// coordinates statements. Where the rules leave an order open, by id.
Diagnostics check_ownership(const Model& model);

// The systems' ids sorted bytewise, each once, joined by ", ".
std::string join_element_names(const Model& model, const std::vector<SystemKey>& systems);

// Whether the use case invokes an API that the system contains and that
// reads, writes, creates, updates or deletes the entity.
bool invokes_operating_api(const Model& model, UseCaseKey usecase, EntityKey entity, SystemKey system);

}  // namespace trovlet::access
