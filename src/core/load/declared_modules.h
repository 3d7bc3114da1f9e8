#pragma once
// The modules that the files read so far declare. An import asks here
// before it asks the include roots, so a model loads from a folder of any
// name; and a module that no file declares is told the nearest one that a
// file does, for the hint of its error.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "syntax/ast/declaration.h"

namespace trovlet {

// The module a file declares: its last module declaration (a later one
// replaces an earlier), or null.
const ModuleDecl* declared_module(const std::vector<Declaration>& declarations);

class DeclaredModules {
 public:
  // Records that the file `file` declares `module` (its path text), unless
  // a file recorded earlier declares it: the first file keeps it, as the
  // module scope does.
  void declare(std::string_view module, const std::filesystem::path& file);
  // The same for the module the file's declarations declare, if any.
  void declare_of(const std::vector<Declaration>& declarations, const std::filesystem::path& file);

  // The file that declares the module, or null. The path stays valid while
  // this lives.
  const std::filesystem::path* find(std::string_view module) const;

  struct Near {
    std::string_view module;
    const std::filesystem::path* file = nullptr;
  };
  // A declared module whose text is near `module`, the nearest first: the
  // same text but for ASCII case; then, for texts of 5 to 64 bytes, one
  // byte added, dropped, changed or moved; then the same last segment
  // ignoring ASCII case (the module under another path). Among equals, the
  // one declared first. None when nothing is near.
  std::optional<Near> nearest(std::string_view module);

 private:
  struct Entry {
    std::string module;
    std::filesystem::path file;
  };
  // Brings the near-name tables up to the entries declared so far: built
  // only once a module is missing, and only for what was added since.
  void index_near_names();

  std::deque<Entry> entries_;  // in declaration order; never moves an entry
  std::unordered_map<std::string_view, uint32_t> by_module_;
  size_t near_indexed_ = 0;
  // Lowered text, lowered text less one byte, lowered last segment -> the
  // first entry that has it.
  std::unordered_map<std::string, uint32_t> by_folded_;
  std::unordered_map<std::string, uint32_t> by_folded_less_one_;
  std::unordered_map<std::string, uint32_t> by_folded_last_;
};

}  // namespace trovlet
