#pragma once
// Loading: every input file and every module file they import, directly or
// through other imports, read and parsed once each. Never fails: unreadable
// files, syntax errors, missing modules and import cycles are diagnostics.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/load/loaded_sources.h"
#include "core/load/module_finder.h"

namespace trovlet {

// Receives each of the loader's diagnostics, in order, as soon as it is
// complete. The file it is located in is already among `sources.files`.
using LoaderDiagnosticSink = std::function<void(const LoadedSources& sources, Diagnostic diagnostic)>;

// `inputs` in discovery order, `include_roots` in search order. The
// diagnostics go to `sink` when there is one (then `diagnostics` stays
// empty), else to the result's `diagnostics`.
LoadedSources load_sources(const std::vector<std::filesystem::path>& inputs,
                           const std::vector<std::filesystem::path>& include_roots,
                           const LoaderDiagnosticSink& sink = nullptr);

}  // namespace trovlet
