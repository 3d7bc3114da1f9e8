#pragma once
// Workspace loading: every command but fmt turns its input paths into a
// loaded model through load_workspace.

#include <filesystem>
#include <vector>

#include "support/error.h"

namespace trovlet {

// The discovered source files (in discovery order, duplicates kept) and the
// include roots under which imported modules are looked up.
struct WorkspaceSources {
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> include_roots;
};

// What a command works on. The loaded sources, the model and the
// diagnostics (the loader's first) join when model loading is wired in.
struct LoadedWorkspace {};

// collect_input_files and include_roots; fails when discovery fails or finds
// no file ("no .trov files found in the given inputs").
Result<WorkspaceSources> discover_sources(const std::vector<std::filesystem::path>& inputs);

// Discovers, loads, parses and builds the model. Only discovery fails;
// problems inside the sources become diagnostics.
Result<LoadedWorkspace> load_workspace(const std::vector<std::filesystem::path>& inputs);

}  // namespace trovlet
