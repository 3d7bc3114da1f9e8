#include "support/path_name.h"

#include "support/utf8.h"

namespace trovlet {

std::string display_path(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

std::optional<std::string_view> path_file_name(std::string_view path) {
  size_t end = path.size();
  while (true) {
    while (end > 0 && path[end - 1] == '/') --end;
    if (end == 0) return std::nullopt;
    size_t slash = path.rfind('/', end - 1);
    size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    std::string_view name = path.substr(start, end - start);
    if (name == "..") return std::nullopt;
    if (name != ".") return name;
    if (start == 0) return std::nullopt;
    end = start;
  }
}

std::optional<std::string_view> file_name_extension(std::string_view name) {
  if (name == "..") return std::nullopt;
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

}  // namespace trovlet
