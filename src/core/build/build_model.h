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

// One element, statement or property declaration of a loaded file, in file
// order and then source order. The loaded files outlive the build and are
// never changed, so an item refers to its declaration instead of copying it.
struct ModelItem {
  uint32_t file = 0;
  const Declaration* declaration = nullptr;
};

ModelBuild build_model(const LoadedSources& sources);

// The passes over the item list; takes the module scope over into the model.
// The model's name index and span table key by `names` when given (the ids
// the duplicate check interned), else by a table of their own.
ModelBuild build_model_tables(const std::vector<ModelItem>& items, ModuleScope scope, SharedNames names = nullptr);

}  // namespace trovlet
