#pragma once
// Small text and file helpers, and the paths, that the end-to-end tests share.

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/file_io.h"

namespace trovlet {

// Replaces every occurrence of `from` in `text` with `to`.
inline std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The file's text, or the empty text when it cannot be read.
inline std::string read_or_empty(const std::filesystem::path& path) {
  Result<std::string> text = read_file(path);
  return text.ok() ? *text : std::string();
}

// Makes `path` a file of `start` and then zeros to a size of terabytes, of
// which nothing but `start` is on disk: 4 TiB where the file system allows
// it, else 6 GiB. Code that reads such a file whole runs out of memory at
// once, or never ends. Returns the size.
inline uintmax_t make_sparse_file(const std::filesystem::path& path, const std::string& start) {
  if (!write_file_atomic(path, start).ok()) return 0;
  std::error_code ec;
  uintmax_t size = uintmax_t{4} << 40;
  std::filesystem::resize_file(path, size, ec);
  if (ec) std::filesystem::resize_file(path, size = uintmax_t{6} << 30, ec);
  return ec ? 0 : size;
}

// The source tree, the TLA+ tools beside it, and Debian's PlantUML.
inline const std::filesystem::path kSourceDir = TROVLET_SOURCE_DIR;
inline const std::filesystem::path kTlaTools = kSourceDir / ".." / "shared" / "tools" / "tla";
inline const std::filesystem::path kPlantumlJar = "/usr/share/plantuml/plantuml.jar";

}  // namespace trovlet
