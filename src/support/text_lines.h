#pragma once
// A text as its lines: for reading what an external program printed.

#include <string_view>
#include <vector>

namespace trovlet {

// The pieces of `text` between line feeds, a carriage return before a feed
// kept; a text that ends with a feed ends with an empty line.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace trovlet
