#pragma once
// ModuleScope: which file declares which module, which element ids each file
// declares, and per file the names its imports bring into view.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/text_hash.h"

namespace trovlet {

// What a local name stands for: an element id and the module that declares
// it (none for a file's own names when the file declares no module).
struct Binding {
  std::string name;
  std::optional<std::string> module;

  friend bool operator==(const Binding&, const Binding&) = default;
};

struct FileScope {
  // Local name (an element id, or the alias of an imported name) -> binding.
  // Only looked up, never walked, so hash order shows nowhere.
  std::unordered_map<std::string, Binding, TextHash, std::equal_to<>> bindings;
  // Module alias -> module path text.
  std::map<std::string, std::string> aliases;
  // A file without imports resolves names against the whole model; its
  // bindings and aliases are never consulted.
  bool no_imports = true;
};

// Module path texts are the segments joined by "."; all comparisons are
// exact. Per-file tables are indexed by file index, one entry per loaded file.
struct ModuleScope {
  std::vector<FileScope> file_scopes;
  // Module path -> the first file (in load order) that declares it.
  std::map<std::string, uint32_t> modules;
  // The element ids each file declares (property ids excluded).
  std::vector<std::set<std::string>> file_names;
  // The module each file declares, if any.
  std::vector<std::optional<std::string>> file_modules;
};

// The file's scope; empty with no_imports set for an unknown file index.
const FileScope& file_scope_of(const ModuleScope& scope, uint32_t file);
// The module the file declares; none when it declares none.
const std::optional<std::string>& file_module_of(const ModuleScope& scope, uint32_t file);
// The element ids the file declares; empty for an unknown file index.
const std::set<std::string>& file_names_of(const ModuleScope& scope, uint32_t file);

}  // namespace trovlet
