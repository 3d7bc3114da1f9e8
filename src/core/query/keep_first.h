#pragma once
// Dropping repeats while keeping the order of first occurrence, in one pass:
// lists gathered one entry per statement become "each once, in the order of
// its first statement" without a quadratic search.

#include <unordered_set>
#include <vector>

namespace trovlet {

template <class T>
void keep_first_occurrences(std::vector<T>& items) {
  if (items.size() < 2) return;
  std::unordered_set<T> seen;
  size_t out = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!seen.insert(items[i]).second) continue;
    if (out != i) items[out] = std::move(items[i]);
    ++out;
  }
  items.resize(out);
}

// The same for every list of a map of lists.
template <class Map>
void keep_first_occurrences_in_lists(Map& map) {
  for (auto& entry : map) keep_first_occurrences(entry.second);
}

}  // namespace trovlet
