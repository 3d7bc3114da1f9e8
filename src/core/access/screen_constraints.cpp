/*
 * Turns the model's predicates into one row per use case, displayed screen and invoked API. One
 * pass over the predicates fills six lookup maps, whose lists are then stripped of repeats; the
 * rows are built from those maps. Use cases, screens and APIs are sorted by id, while permissions
 * and media keep statement order, the use case's own first. A use case that displays no screen
 * gives no row.
 */
#include "core/access/screen_constraints.h"

#include <algorithm>
#include <unordered_map>

#include "core/query/keep_first.h"
#include "core/query/order_by_id.h"

namespace trovlet::access {

namespace {

template <class Key, class Value>
using ListMap = std::unordered_map<Key, std::vector<Value>>;

// The six working maps, each list once per value in first-statement order.
struct ScreenMaps {
  ListMap<UseCaseKey, ScreenKey> screens;
  ListMap<UseCaseKey, ApiKey> apis;
  ListMap<UseCaseKey, PermissionKey> usecase_permissions;
  ListMap<ApiKey, PermissionKey> api_permissions;
  ListMap<UseCaseKey, MediumKey> usecase_media;
  ListMap<ApiKey, MediumKey> api_media;
};

// Adds the predicate when its ends have the map's kinds.
template <NodeKind S, NodeKind O>
void add_if_kinds(const Predicate& p, ListMap<ElementKey<S>, ElementKey<O>>& map) {
  // A predicate with other kinds is passed over silently, so the caller can offer it to both the
  // use-case map and the API map, and at most one takes it.
  if (p.subject.kind == S && p.object.kind == O) map[p.subject.key<S>()].push_back(p.object.key<O>());
}

ScreenMaps screen_maps(const Model& model) {
  ScreenMaps maps;
  for (const Predicate& p : model.predicates) {
    switch (p.kind) {
      case EdgeKind::Displays: add_if_kinds(p, maps.screens); break;
      case EdgeKind::Invokes: add_if_kinds(p, maps.apis); break;
      case EdgeKind::RequiresPermission:
        add_if_kinds(p, maps.usecase_permissions);
        add_if_kinds(p, maps.api_permissions);
        break;
      case EdgeKind::RequiresMedium:
        add_if_kinds(p, maps.usecase_media);
        add_if_kinds(p, maps.api_media);
        break;
      default: break;
    }
  }
  // Repeats go only after the whole pass, since a list can grow until the last predicate.
  keep_first_occurrences_in_lists(maps.screens);
  keep_first_occurrences_in_lists(maps.apis);
  keep_first_occurrences_in_lists(maps.usecase_permissions);
  keep_first_occurrences_in_lists(maps.api_permissions);
  keep_first_occurrences_in_lists(maps.usecase_media);
  keep_first_occurrences_in_lists(maps.api_media);
  return maps;
}

template <class Key, class Value>
std::vector<Value> list_of(const ListMap<Key, Value>& map, Key key) {
  // The map is const, so a missing key cannot be created by the lookup; it reads as an empty list.
  auto it = map.find(key);
  return it == map.end() ? std::vector<Value>{} : it->second;
}

// `first` followed by the values of `more` that it does not hold yet.
template <class Value>
std::vector<Value> merged_values(std::vector<Value> first, const std::vector<Value>& more) {
  first.insert(first.end(), more.begin(), more.end());
  // [p1,p2] with [p3,p2] is [p1,p2,p3,p2] at this point; dropping the later p2 leaves [p1,p2,p3].
  keep_first_occurrences(first);
  return first;
}

}  // namespace

std::vector<ScreenConstraintRow> screen_constraints(const Model& model) {
  const ScreenMaps maps = screen_maps(model);
  std::vector<UseCaseKey> usecases;
  for (const auto& entry : maps.screens) usecases.push_back(entry.first);
  std::sort(usecases.begin(), usecases.end());  // equal ids in arena order, not hash order
  order_by_id(model, usecases);
  std::vector<ScreenConstraintRow> rows;
  for (UseCaseKey usecase : usecases) {
    // at() cannot throw here, because the use cases were taken from the keys of this same map. The
    // list is copied so that it can be sorted.
    std::vector<ScreenKey> screens = maps.screens.at(usecase);
    order_by_id(model, screens);
    std::vector<ApiKey> apis = list_of(maps.apis, usecase);
    order_by_id(model, apis);
    const std::vector<PermissionKey> permissions = list_of(maps.usecase_permissions, usecase);
    const std::vector<MediumKey> media = list_of(maps.usecase_media, usecase);
    for (ScreenKey screen : screens) {
      // Without this row the screens of a use case that invokes nothing would be lost, as the API
      // loop below would run zero times.
      if (apis.empty()) {
        rows.push_back(ScreenConstraintRow{screen, usecase, std::nullopt, permissions, media});
        continue;
      }
      for (ApiKey api : apis)
        rows.push_back(ScreenConstraintRow{screen, usecase, api,
                                           merged_values(permissions, list_of(maps.api_permissions, api)),
                                           merged_values(media, list_of(maps.api_media, api))});
    }
  }
  return rows;
}

}  // namespace trovlet::access
