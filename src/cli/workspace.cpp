#include "cli/workspace.h"

#include "cli/input_files.h"

namespace trovlet {

Result<WorkspaceSources> discover_sources(const std::vector<std::filesystem::path>& inputs) {
  Result<std::vector<std::filesystem::path>> files = collect_input_files(inputs);
  if (!files) return std::move(files).error();
  if (files->empty()) return Error("no .trov files found in the given inputs");
  WorkspaceSources sources;
  sources.include_roots = include_roots(*files);
  sources.files = std::move(files).value();
  return sources;
}

Result<LoadedWorkspace> load_workspace(const std::vector<std::filesystem::path>& inputs) {
  Result<WorkspaceSources> sources = discover_sources(inputs);
  if (!sources) return std::move(sources).error();
  // Next: load_sources(files, include_roots), then build_model, the model's
  // diagnostics appended after the loader's.
  return Error("model loading is not implemented yet");
}

}  // namespace trovlet
