#pragma once
// The relation questions the analyses ask per element: who raises an event,
// which use cases invoke an API, who performs a use case. Each answer holds
// one key per matching predicate, in predicate order, duplicates kept. They
// read the model's relation index, so a question costs the element's own
// relations, not a walk over every predicate.

#include <string>
#include <vector>

#include "core/model/model.h"

namespace trovlet {

// Use cases that raise the event: raises(usecase, event).
std::vector<UseCaseKey> event_raisers(const Model& model, EventKey event);
// Use cases that invoke the API: invokes(usecase, api).
std::vector<UseCaseKey> api_invokers(const Model& model, ApiKey api);
// APIs the use case invokes.
std::vector<ApiKey> usecase_apis_invoked(const Model& model, UseCaseKey usecase);
// BUCs that contain the use case: contains(buc, usecase).
std::vector<BucKey> usecase_bucs(const Model& model, UseCaseKey usecase);
// Actors that perform the use case: performs(actor, usecase).
std::vector<ActorKey> usecase_performers(const Model& model, UseCaseKey usecase);
// Actors that perform at least one of the BUCs: one entry per matching
// predicate, however often the list names a BUC.
std::vector<ActorKey> buc_performers(const Model& model, const std::vector<BucKey>& bucs);

// The id of each system in list order; the empty text for a key that names
// no system of this model.
std::vector<std::string> system_names(const Model& model, const std::vector<SystemKey>& systems);

// The keys of a map keyed by element keys, in the map's own order, which is
// unspecified for hash maps: a caller that needs a reproducible order sorts.
template <class Map>
std::vector<typename Map::key_type> map_keys_vec(const Map& map) {
  std::vector<typename Map::key_type> keys;
  keys.reserve(map.size());
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

}  // namespace trovlet
