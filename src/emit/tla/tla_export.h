#pragma once
// The TLA+ exporter's entry: the module and its TLC configuration for a
// model, with the export warnings. The export never fails: whatever cannot
// be said in TLA+ is left out and becomes a warning, fatal when a proof
// obligation is lost; the commands print the warnings and refuse the
// module when one is fatal.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/load/loaded_sources.h"
#include "core/model/model.h"
#include "emit/emit_options.h"
#include "emit/tla/tla_model.h"
#include "emit/tla/tla_runs.h"
#include "emit/tla/tla_symmetry.h"

namespace trovlet {

struct TlaEmitter {
  // An entity's state also covers its Bool, nullable and integer columns
  // and its comparison propositions, not only the lifecycle status.
  bool include_data_axes = true;
  // Only the variables what TLC checks reads, directly or through the steps
  // (`verify`); the exported module keeps every variable for its readers.
  // The configuration then names each rule's definition, so that TLC says
  // which one breaks, and the export holds TLC's runs.
  bool only_cone = false;
  // With only_cone: where the module may hold more states than this, each
  // set of checks whose cones coincide is a run of its own.
  double split_above = 100000;
  // With only_cone: a run whose own module may hold more states than this
  // has a symmetric form (tla_symmetry.h), where it can have one. Below,
  // TLC's start costs more than the states it would spare.
  double symmetric_above = 100000;
  // The model's files, where known: the warnings name each rule as written
  // and where (the module's comments without the places).
  const std::vector<SourceFile>* sources = nullptr;
};

// A use case the module holds steps of, and the actions of Next that are
// runs of it (its entity actions, its joined steps and their `_partly` and
// `_full` forms, its creations and deletions, a transition it shares with
// other raisers).
struct TlaUseCaseActions {
  std::string usecase;               // the id, as written
  std::vector<std::string> actions;  // in module order
};

// A looser module of a run for TLC to try first (tla_loose_form): where it
// holds every check of the run, they hold; otherwise the run's own module
// decides.
struct TlaLooseRun {
  std::string module_name;  // `{run's module name}_loose`
  std::string module;
  std::string cfg;
  // Only the use cases whose steps it keeps whole: whether the others ran
  // here says nothing of the model.
  std::vector<TlaUseCaseActions> usecase_actions = {};
  double estimated_states = 0;
  // The actions that lost a conjunct, and whether it may start where the
  // model does not: a trace from a starting state of the model through
  // none of those actions is a run of the model.
  std::vector<std::string> loosened = {};
  bool loose_start = false;
};

// The variables of the rows of an entity that some use case creates or
// deletes, for a printer of TLC's traces: where `made` is false (of a row,
// in the multi-instance form), its columns hold no row's values.
struct TlaRowVariables {
  std::string made;
  std::vector<std::string> columns;  // in module order
};

// One run of TLC: a module and its configuration, what it checks, and the
// use cases it holds steps of.
struct TlaRunExport {
  std::string module_name;  // the files must be named after it
  std::string module;
  std::string cfg;
  std::vector<TlaCheckName> checks;  // in module order
  std::vector<TlaUseCaseActions> usecase_actions = {};
  bool assumes_fairness = false;
  // A bound on the states TLC may explore (tla_state_bound): which runs
  // end soonest.
  double estimated_states = 0;
  // Where the run is large and a looser module leaves something out.
  std::optional<TlaLooseRun> loose = std::nullopt;
  // Of its own module; its looser module's variables are among them.
  std::vector<TlaRowVariables> rows = {};
  // Where the run is large and checks no property over whole runs: its own
  // module with the rows of some entities alike, for TLC to try before it.
  std::optional<TlaSymmetricRun> symmetric = std::nullopt;
};

struct TlaExport {
  std::string module_name;  // the name used; the files must be named after it
  std::string module;
  std::string cfg;
  std::vector<std::string> warnings;  // in the order raised
  // What the module reads that the model says only through its relations:
  // per use case, the rows its run ties, said as a note (`note: ...`).
  std::vector<std::string> notes = {};
  // Some property is an eventually or leads_to, which TLC checks under weak
  // fairness of Next only.
  bool assumes_fairness = false;
  // In use case order, of the module as written: a use case no action is a
  // run of (it touches nothing the module holds, or only what it left out)
  // is not among them.
  std::vector<TlaUseCaseActions> usecase_actions = {};
  // With only_cone: the runs that decide every check. One run is the
  // module itself; several are each named `{module_name}_{first check}`.
  std::vector<TlaRunExport> runs = {};
  // With only_cone: the module may hold more states than split_above.
  bool large = false;
  // The after-assertions no property checks, since they ask nothing.
  std::vector<TlaAssertAskingNothing> asserts_asking_nothing = {};
};

// The options are not read. `name` is adjusted: blanks trimmed, one ".tla"
// or ".cfg" dropped, sanitised; "TrovSpec" when nothing remains.
TlaExport emit_tla(const TlaEmitter& emitter, const Model& model, const EmitOptions& options, std::string_view name);
// emit_tla with the name "TrovSpec".
TlaExport emit_tla_default(const TlaEmitter& emitter, const Model& model, const EmitOptions& options);

// The module name for a requested name.
std::string tla_module_name(std::string_view requested);

// "SPECIFICATION Spec", "INVARIANT Safety", "CHECK_DEADLOCK FALSE", then one
// "PROPERTY {}" per property. With `each_rule`, "INVARIANT TypeOK" and one
// INVARIANT per definition of Safety in place of "INVARIANT Safety".
std::string tla_config_text(const TlaModel& model, bool each_rule = false);

}  // namespace trovlet
