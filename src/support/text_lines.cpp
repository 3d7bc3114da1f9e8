/*
 * Cuts a text into views of the caller's buffer, which must outlive them.
 */
#include "support/text_lines.h"

namespace trovlet {

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // For "a\n", start reaches 2, the size, and <= still adds the empty last line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace trovlet
