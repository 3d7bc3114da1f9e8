#include "emit/tla/tla_export.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "core/state/entity_lifecycle.h"
#include "emit/tla/tla_build.h"
#include "emit/tla/tla_cone.h"
#include "emit/tla/tla_names.h"
#include "emit/tla/tla_render.h"
#include "emit/tla/tla_warnings.h"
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

bool same_checks(const TlaCheckName& a, const TlaCheckName& b) {
  return a.name == b.name && a.parts == b.parts && a.rule == b.rule;
}

// The runs of `whole` (built with every row, not reduced), each cut to the
// cone of its checks. Where rules span entities, a run's module holds the
// rows its own checks need: the checks of one entity at a time, the
// properties and the assertions are checked with one row of each entity,
// and the rules over several entities with two of each entity they relate;
// where a run deletes a row and makes one that must belong to another
// (TlaIndex::second_row), two in either. Should the forms not give every
// check by its own name, or lose one, every run keeps the whole form.
std::vector<TlaModel> runs_by_form(const TlaEmitter& emitter, const Model& model,
                                   const std::vector<EntityLifecycle>& lifecycles, const TlaModel& whole) {
  if (!tla_rules_span_entities(model)) return tla_split_by_cone(whole);
  std::vector<std::string> warnings;
  TlaModel one = build_tla_model(model, lifecycles, emitter.include_data_axes, warnings, TlaRows::One);
  TlaModel related = build_tla_model(model, lifecycles, emitter.include_data_axes, warnings, TlaRows::Related);
  for (TlaEntity& entity : related.entities) entity.definitions.clear();
  related.properties.clear();
  related.watches.clear();
  const std::vector<TlaCheckName> every = tla_check_names(whole);
  std::vector<TlaCheckName> split = tla_check_names(one);
  for (TlaCheckName& check : tla_check_names(related)) split.push_back(std::move(check));
  const bool lost = std::any_of(warnings.begin(), warnings.end(),
                                [](const std::string& warning) { return is_fatal_tla_warning(warning); });
  if (lost || split.size() != every.size() ||
      !std::is_permutation(split.begin(), split.end(), every.begin(), same_checks))
    return tla_split_by_cone(whole);
  std::vector<TlaModel> runs = tla_split_by_cone(one);
  for (TlaModel& run : tla_split_by_cone(related)) runs.push_back(std::move(run));
  // In module order of their first checks.
  const auto first = [&](const TlaModel& run) {
    const std::string name = tla_check_names(run).front().name;
    return std::find_if(every.begin(), every.end(), [&](const TlaCheckName& check) { return check.name == name; }) -
           every.begin();
  };
  std::stable_sort(runs.begin(), runs.end(), [&](const TlaModel& a, const TlaModel& b) { return first(a) < first(b); });
  return runs;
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
  const std::vector<EntityLifecycle> lifecycles = entity_lifecycles(model);
  TlaModel tla = build_tla_model(model, lifecycles, emitter.include_data_axes, result.warnings);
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
  result.large = tla_state_bound(tla) > emitter.split_above;
  if (result.large) parts = runs_by_form(emitter, model, lifecycles, *whole);
  if (parts.size() <= 1) {
    result.runs.push_back({result.module_name, result.module, result.cfg, tla_check_names(tla),
                           result.usecase_actions, tla.needs_fairness});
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
    result.runs.push_back(std::move(run));
  }
  return result;
}

TlaExport emit_tla_default(const TlaEmitter& emitter, const Model& model, const EmitOptions& options) {
  return emit_tla(emitter, model, options, "TrovSpec");
}

}  // namespace trovlet
