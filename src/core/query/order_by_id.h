#pragma once
// Ordering elements by id: id texts compared byte by byte (a proper prefix
// first), with a stable sort, so that equal ids from different modules keep
// their earlier relative order. Output never depends on key or hash order.

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/model/model.h"

namespace trovlet {

// The element's id; the empty text for a key that names no element.
template <NodeKind K>
std::string_view id_or_empty(const Model& model, ElementKey<K> key) {
  const auto* record = arena_of<K>(model).find(key);
  return record ? std::string_view(record->id) : std::string_view();
}
template <NodeKind K>
std::string_view id_or_empty(const Model& model, std::optional<ElementKey<K>> key) {
  return key ? id_or_empty(model, *key) : std::string_view();
}

// Stable sort by a projection to an id text or a tuple of id texts
// (compared element by element, each bytewise).
template <class T, class Project>
void stable_sort_by_ids(std::vector<T>& items, Project project) {
  std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return project(a) < project(b); });
}

// After a sort by `project`: drops each item that `same` finds equal to an
// earlier one among the run of items with the same sort key. Where ids are
// unique this drops exactly the adjacent duplicates; where two elements
// share an id, a repeat of the first that the stable sort left behind the
// second is dropped as well.
template <class T, class Project, class Same = std::equal_to<T>>
void drop_repeats_in_runs(std::vector<T>& items, Project project, Same same = {}) {
  size_t out = 0;
  size_t run_start = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (out > 0 && project(items[out - 1]) != project(items[i])) run_start = out;
    bool repeat = false;
    for (size_t j = run_start; j < out && !repeat; ++j) repeat = same(items[j], items[i]);
    if (repeat) continue;
    if (out != i) items[out] = std::move(items[i]);
    ++out;
  }
  items.resize(out);
}

// Stable sort by the projection, then drop repeats.
template <class T, class Project, class Same = std::equal_to<T>>
void order_by_ids_unique(std::vector<T>& items, Project project, Same same = {}) {
  stable_sort_by_ids(items, project);
  drop_repeats_in_runs(items, project, same);
}

// Keys ordered by their elements' ids (stable).
template <NodeKind K>
void order_by_id(const Model& model, std::vector<ElementKey<K>>& keys) {
  stable_sort_by_ids(keys, [&](ElementKey<K> key) { return id_or_empty(model, key); });
}

// Keys ordered by their elements' ids (stable), each key once.
template <NodeKind K>
void order_by_id_unique(const Model& model, std::vector<ElementKey<K>>& keys) {
  order_by_ids_unique(keys, [&](ElementKey<K> key) { return id_or_empty(model, key); });
}

// The keys of every element of kind K, ordered by id.
template <NodeKind K>
std::vector<ElementKey<K>> keys_by_id(const Model& model) {
  std::vector<ElementKey<K>> keys = arena_of<K>(model).keys();
  order_by_id(model, keys);
  return keys;
}

}  // namespace trovlet
