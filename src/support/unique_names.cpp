/*
 * Hands out distinct names by trying numbered suffixes against one set of taken names, which
 * reservations and claims share.
 */
#include "support/unique_names.h"

namespace trovlet {

bool UniqueNames::take(std::string_view name) { return taken_.emplace(name).second; }

bool UniqueNames::taken(std::string_view name) const { return taken_.find(name) != taken_.end(); }

std::string UniqueNames::claim(std::string_view base) {
  if (take(base)) return std::string(base);
  auto next = next_suffix_.find(base);
  if (next == next_suffix_.end()) next = next_suffix_.emplace(std::string(base), 2).first;
  std::string name;
  for (size_t& n = next->second;; ++n) {
    name = base;
    name += '_';
    name += std::to_string(n);
    if (take(name)) {
      // `n` refers into the map, so this stores where the base's next claim starts.
      ++n;
      return name;
    }
  }
}

}  // namespace trovlet
