#include "emit/tla/tla_export.h"

#include <optional>
#include <unordered_map>

#include "core/state/entity_lifecycle.h"
#include "emit/tla/tla_build.h"
#include "emit/tla/tla_cone.h"
#include "emit/tla/tla_names.h"
#include "emit/tla/tla_render.h"
#include "support/utf8.h"
#include "support/white_space.h"

namespace trovlet {

namespace {

// The standard modules TLC loads: a module of one of these names would
// shadow it.
constexpr std::string_view kStandardModules[] = {"Naturals", "Integers", "Sequences", "FiniteSets",
                                                 "TLC",      "TLCExt",   "Reals",     "Bags"};

// Of each use case, the actions of the module that are runs of it, for the
// one who reads which actions TLC took.
std::vector<TlaUseCaseActions> usecase_actions(const Model& model, const TlaModel& tla) {
  std::unordered_map<UseCaseKey, std::vector<std::string>> actions;
  const auto add = [&](const TlaAction& action) {
    for (UseCaseKey usecase : action.runs) actions[usecase].push_back(action.name);
  };
  for (const TlaEntity& entity : tla.entities)
    for (const TlaAction& action : entity.actions) add(action);
  for (const TlaAction& step : tla.steps) add(step);
  std::vector<TlaUseCaseActions> result;
  for (auto [key, usecase] : model.usecases) {
    auto found = actions.find(key);
    if (found != actions.end()) result.push_back({usecase.id, std::move(found->second)});
  }
  return result;
}

}  // namespace

std::string tla_module_name(std::string_view requested) {
  std::string_view name = is_valid_utf8(requested) ? trim_white_space(requested) : requested;
  if (name.size() >= 4 && (name.ends_with(".tla") || name.ends_with(".cfg"))) name.remove_suffix(4);
  if (name.empty()) return "TrovSpec";
  std::string module = sanitize_tla_ident(name);
  for (std::string_view standard : kStandardModules)
    if (module == standard) return "X" + module;
  return module;
}

std::string tla_config_text(const TlaModel& model, bool each_rule) {
  std::string cfg = "SPECIFICATION Spec\n";
  if (!each_rule) {
    cfg += "INVARIANT Safety\n";
  } else {
    cfg += "INVARIANT TypeOK\n";
    for (const TlaEntity& entity : model.entities)
      for (const TlaDefinition& definition : entity.definitions) cfg += "INVARIANT " + definition.name + "\n";
    for (const TlaDefinition& definition : model.definitions) cfg += "INVARIANT " + definition.name + "\n";
  }
  cfg += "CHECK_DEADLOCK FALSE\n";
  for (const TlaProperty& property : model.properties) cfg += "PROPERTY " + property.name + "\n";
  return cfg;
}

TlaExport emit_tla(const TlaEmitter& emitter, const Model& model, const EmitOptions& options, std::string_view name) {
  (void)options;
  TlaExport result;
  result.module_name = tla_module_name(name);
  TlaModel tla = build_tla_model(model, entity_lifecycles(model), emitter.include_data_axes, result.warnings);
  std::optional<TlaModel> whole;
  if (emitter.only_cone) {
    whole = tla;
    tla.left_out = reduce_tla_to_cone(tla);
  }
  result.module = render_tla_module(result.module_name, tla, result.warnings);
  result.cfg = tla_config_text(tla, emitter.only_cone);
  result.assumes_fairness = tla.needs_fairness;
  result.usecase_actions = usecase_actions(model, tla);
  if (!emitter.only_cone) return result;
  std::vector<TlaModel> parts;
  const double states = tla_state_bound(tla);
  result.large = states > emitter.split_above;
  if (result.large) parts = tla_split_by_cone(*whole);
  if (parts.size() <= 1) {
    result.runs.push_back({result.module_name, result.module, result.cfg, tla_check_names(tla),
                           result.usecase_actions, tla.needs_fairness, states});
    return result;
  }
  for (const TlaModel& part : parts) {
    TlaRunExport run;
    run.checks = tla_check_names(part);
    run.module_name = result.module_name + "_" + run.checks.front().name;
    run.module = render_tla_module(run.module_name, part, result.warnings);
    run.cfg = tla_config_text(part, true);
    run.usecase_actions = usecase_actions(model, part);
    run.assumes_fairness = part.needs_fairness;
    run.estimated_states = tla_state_bound(part);
    result.runs.push_back(std::move(run));
  }
  return result;
}

TlaExport emit_tla_default(const TlaEmitter& emitter, const Model& model, const EmitOptions& options) {
  return emit_tla(emitter, model, options, "TrovSpec");
}

}  // namespace trovlet
