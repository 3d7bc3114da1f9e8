#pragma once
// The TLA+ exporter's entry: the module and its TLC configuration for a
// model, with the export warnings. The export never fails: whatever cannot
// be said in TLA+ is left out and becomes a warning, fatal when a proof
// obligation is lost; the commands print the warnings and refuse the
// module when one is fatal.

#include <string>
#include <string_view>
#include <vector>

#include "core/model/model.h"
#include "emit/emit_options.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

struct TlaEmitter {
  // An entity's state also covers its Bool, nullable and integer columns
  // and its comparison propositions, not only the lifecycle status.
  bool include_data_axes = true;
  // Only the variables what TLC checks reads, directly or through the steps
  // (`verify`); the exported module keeps every variable for its readers.
  bool only_cone = false;
};

// A use case the module holds steps of, and the actions of Next that are
// runs of it (its entity actions, its joined steps and their `_partly` and
// `_full` forms, its creations and deletions, a transition it shares with
// other raisers).
struct TlaUseCaseActions {
  std::string usecase;               // the id, as written
  std::vector<std::string> actions;  // in module order
};

struct TlaExport {
  std::string module_name;  // the name used; the files must be named after it
  std::string module;
  std::string cfg;
  std::vector<std::string> warnings;  // in the order raised
  // Some property is an eventually or leads_to, which TLC checks under weak
  // fairness of Next only.
  bool assumes_fairness = false;
  // In use case order, of the module as written: a use case no action is a
  // run of (it touches nothing the module holds, or only what it left out)
  // is not among them.
  std::vector<TlaUseCaseActions> usecase_actions = {};
};

// The options are not read. `name` is adjusted: blanks trimmed, one ".tla"
// or ".cfg" dropped, sanitised; "TrovSpec" when nothing remains.
TlaExport emit_tla(const TlaEmitter& emitter, const Model& model, const EmitOptions& options, std::string_view name);
// emit_tla with the name "TrovSpec".
TlaExport emit_tla_default(const TlaEmitter& emitter, const Model& model, const EmitOptions& options);

// The module name for a requested name.
std::string tla_module_name(std::string_view requested);

// "SPECIFICATION Spec", "INVARIANT Safety", "CHECK_DEADLOCK FALSE", then one
// "PROPERTY {}" per property.
std::string tla_config_text(const TlaModel& model);

}  // namespace trovlet
