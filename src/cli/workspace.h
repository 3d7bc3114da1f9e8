#pragma once
// Workspace loading: every command but fmt turns its input paths into a
// loaded model through load_workspace.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/build/build_model.h"
#include "core/diagnostics/diagnostic.h"
#include "core/load/loaded_sources.h"
#include "support/error.h"

namespace trovlet {

// The discovered source files (in discovery order, duplicates kept) and the
// include roots under which imported modules are looked up.
struct WorkspaceSources {
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> include_roots;
};

// What a command works on: the loaded sources (diagnostics are located
// through their file list), the model, and the diagnostics, the loader's
// first, then the model build's.
struct LoadedWorkspace {
  LoadedSources sources;
  Model model;
  Diagnostics diagnostics;
  // With LoaderDiagnostics::Print: whether one of the printed ones was an error.
  bool printed_errors = false;
};

// Where load_workspace puts the loader's diagnostics.
enum class LoaderDiagnostics : uint8_t {
  Keep,   // first in `diagnostics`
  // Printed on standard error as soon as each is complete and kept nowhere,
  // so that a flood of syntax errors costs no memory; `diagnostics` then
  // holds only the model build's.
  Print,
};

// collect_input_files and include_roots; prints a warning for each entry
// that could not be read; fails when discovery fails or finds no file ("no
// .trov files found in the given inputs").
Result<WorkspaceSources> discover_sources(const std::vector<std::filesystem::path>& inputs);

// Discovers, loads, parses and builds the model. Only discovery fails;
// problems inside the sources become diagnostics.
Result<LoadedWorkspace> load_workspace(const std::vector<std::filesystem::path>& inputs,
                                       LoaderDiagnostics loader_diagnostics = LoaderDiagnostics::Keep);

// Keeps a workspace until the process ends instead of freeing it: a command
// about to end hands its workspace over, since taking a large model apart
// piece by piece costs far more than the process's end, which releases all
// its memory at once. The workspace stays reachable, so leak checkers see no
// leak.
void keep_until_exit(LoadedWorkspace workspace);

// Writes one diagnostic line (two with a hint) on standard error.
void print_diagnostic(const LoadedWorkspace& workspace, const Diagnostic& diagnostic);
// print_diagnostic for each, in order, written in blocks.
void print_diagnostics(const LoadedWorkspace& workspace, const Diagnostics& diagnostics);

// Prints every diagnostic in order; then fails with "model has errors;
// refusing to continue" when any of them is an error.
Status report_diagnostics(const LoadedWorkspace& workspace, const Diagnostics& diagnostics);

}  // namespace trovlet
