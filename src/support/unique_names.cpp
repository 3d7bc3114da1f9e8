#include "support/unique_names.h"

namespace trovlet {

bool UniqueNames::take(std::string_view name) { return taken_.emplace(name).second; }

bool UniqueNames::taken(std::string_view name) const { return taken_.find(name) != taken_.end(); }

std::string UniqueNames::claim(std::string_view base) {
  std::string name(base);
  for (size_t n = 2; taken(name); ++n) {
    name = base;
    name += '_';
    name += std::to_string(n);
  }
  taken_.insert(name);
  return name;
}

}  // namespace trovlet
