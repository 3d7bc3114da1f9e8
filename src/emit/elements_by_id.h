#pragma once
// The elements of one kind in the order every document and table lists them:
// by id, compared byte by byte (a prefix first), elements with equal ids in
// registration order.

#include <algorithm>
#include <vector>

#include "core/model/model.h"

namespace trovlet {

template <NodeKind K>
struct ElementEntry {
  typename KindTraits<K>::Key key;
  const typename KindTraits<K>::Record* record;
};

template <NodeKind K>
std::vector<ElementEntry<K>> elements_by_id(const Model& model) {
  const ArenaOf<K>& arena = arena_of<K>(model);
  std::vector<ElementEntry<K>> entries;
  entries.reserve(arena.size());
  for (const auto& [key, record] : arena) entries.push_back({key, &record});
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ElementEntry<K>& a, const ElementEntry<K>& b) { return a.record->id < b.record->id; });
  return entries;
}

}  // namespace trovlet
