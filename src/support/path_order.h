#pragma once
// A total order of paths by their components, independent of how they were
// spelled: "a//b/" and "a/./b" sort as "a/b".

#include <string_view>

namespace trovlet {

// Component by component: a root before a leading ".", that before "..",
// that before a name; names by bytes; a prefix before what extends it.
// Repeated and trailing separators and "." after the first component are
// passed over, so "dir/x.trov" sorts before "dir.trov".
bool path_components_less(std::string_view a, std::string_view b);

}  // namespace trovlet
