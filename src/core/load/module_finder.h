#pragma once
// Finding module files without probing every include root for every import.
// A model spread over many folders has an include root per folder, and each
// import used to ask the file system about each of them in turn.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/canonical_paths.h"

namespace trovlet {

// The file of a module: segments a, b give a/b.trov joined onto each root in
// turn; the first that exists (links followed) is the result. A segment that
// is not a plain path component finds nothing.
std::optional<std::filesystem::path> find_module_file(const std::vector<std::string>& segments,
                                                      const std::vector<std::filesystem::path>& include_roots);

// A module file found, with the canonical path that names it in the loader
// (the file's own path when it cannot be canonicalised).
struct FoundModule {
  std::filesystem::path file;
  std::filesystem::path key;
};

// Gives find_module_file's answer for a module path: the same file, in the
// same search order. Each root is listed once, on the first lookup; only
// the roots that hold an entry of the module path's first name (ignoring
// ASCII case, for case-insensitive folders) are then asked whether the file
// exists, and roots that cannot be listed always are. Each module path's
// answer is kept, so a module imported many times costs one search.
class ModuleFinder {
 public:
  explicit ModuleFinder(std::vector<std::filesystem::path> include_roots);

  // Null when no root holds the module file. The answer stays valid while
  // the finder lives.
  const FoundModule* find(const std::vector<std::string>& segments);

 private:
  void list_roots();
  std::optional<std::filesystem::path> search(const std::vector<std::string>& segments) const;

  std::vector<std::filesystem::path> roots_;
  bool listed_ = false;
  // An entry name, ASCII lowered -> the roots holding it, ascending.
  std::unordered_map<std::string, std::vector<uint32_t>> roots_by_entry_;
  // Roots that could not be listed, ascending.
  std::vector<uint32_t> unlisted_;
  // Module path, segments joined by '/' -> its answer.
  std::unordered_map<std::string, std::optional<FoundModule>> answers_;
  CanonicalPaths canonical_;
};

}  // namespace trovlet
