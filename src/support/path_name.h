#pragma once
// The names inside a path, read from its bytes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace trovlet {

// A path as messages show it: its bytes as UTF-8, each invalid sequence as
// U+FFFD.
std::string display_path(const std::filesystem::path& path);

// The last component of `path` when it is a name: trailing separators and
// "." components are passed over; a root, ".", ".." or an empty path has none.
// "a/b.trov" and "a/b.trov/." give "b.trov".
std::optional<std::string_view> path_file_name(std::string_view path);

// The text after the last dot of a file name; none when the name has no dot,
// or when its only dot is its first character (".trov").
std::optional<std::string_view> file_name_extension(std::string_view name);

}  // namespace trovlet
