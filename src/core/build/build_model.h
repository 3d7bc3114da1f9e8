#pragma once
// The model build: loaded sources in, the one resolved Model of a run and
// its diagnostics out. Never fails and never stops early; whether errors
// stop a command is the driver's decision.

#include <cstdint>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/load/loaded_sources.h"
#include "core/model/model.h"

namespace trovlet {

struct ModelBuild {
  Model model;
  // Module-scope problems, duplicate definitions, then the passes' findings.
  Diagnostics diagnostics;
};

// Whether the build leaves the syntax trees of the loaded files in place.
// Nothing after the build reads them, but tests and tools may; a command
// releases them, so that the model's memory reuses theirs.
enum class SyntaxTrees : uint8_t { Keep, Release };

ModelBuild build_model(const LoadedSources& sources);
// With SyntaxTrees::Release each file's declarations and comments are freed
// as soon as the build is done with them; the source texts stay.
ModelBuild build_model(LoadedSources& sources, SyntaxTrees trees);

}  // namespace trovlet
