#include "support/path_order.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace trovlet {

namespace {

enum class ComponentRank : uint8_t { Root, CurrentDir, ParentDir, Name };

struct Component {
  ComponentRank rank;
  std::string_view name;  // Name only

  bool operator<(const Component& other) const {
    if (rank != other.rank) return rank < other.rank;
    return name < other.name;
  }
};

std::vector<Component> components(std::string_view path) {
  std::vector<Component> out;
  size_t at = 0;
  if (!path.empty() && path[0] == '/') {
    out.push_back({ComponentRank::Root, {}});
    at = 1;
  }
  while (at < path.size()) {
    size_t end = std::min(path.find('/', at), path.size());
    std::string_view part = path.substr(at, end - at);
    at = end + 1;
    if (part.empty()) continue;
    if (part == ".") {
      if (out.empty()) out.push_back({ComponentRank::CurrentDir, {}});
      continue;
    }
    if (part == "..") out.push_back({ComponentRank::ParentDir, {}});
    else out.push_back({ComponentRank::Name, part});
  }
  return out;
}

}  // namespace

bool path_components_less(std::string_view a, std::string_view b) {
  std::vector<Component> left = components(a);
  std::vector<Component> right = components(b);
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

}  // namespace trovlet
