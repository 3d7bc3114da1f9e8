#pragma once
// TextHash: the hash of unordered containers keyed by std::string that are
// looked up by std::string_view, without building a string for each lookup.
// Use it with std::equal_to<>.

#include <cstddef>
#include <functional>
#include <string_view>

namespace trovlet {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace trovlet
