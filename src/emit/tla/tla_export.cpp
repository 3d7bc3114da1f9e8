#include "emit/tla/tla_export.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "core/state/entity_lifecycle.h"
#include "emit/tla/tla_build.h"
#include "emit/tla/tla_cone.h"
#include "emit/tla/tla_names.h"
#include "emit/tla/tla_render.h"
#include "emit/tla/tla_model_words.h"
#include "emit/tla/tla_steps.h"
#include "emit/tla/tla_text.h"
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

// Whether `checks` are those of `every` that `names` names, by name, parts
// and rule.
bool checks_are(std::vector<TlaCheckName> checks, const std::vector<TlaCheckName>& every,
                const tla_text::Names& names) {
  std::vector<TlaCheckName> wanted;
  for (const TlaCheckName& check : every)
    if (names.count(check.name)) wanted.push_back(check);
  return checks.size() == wanted.size() && std::is_permutation(checks.begin(), checks.end(), wanted.begin(), same_checks);
}

// `model` with the checks `names` names only.
void keep_checks(TlaModel& model, const tla_text::Names& names) {
  const auto other = [&](const auto& check) { return !names.count(check.name); };
  for (TlaEntity& entity : model.entities) std::erase_if(entity.definitions, other);
  std::erase_if(model.definitions, other);
  std::erase_if(model.properties, other);
}

bool any_fatal(const std::vector<std::string>& warnings) {
  return std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) { return is_fatal_tla_warning(w); });
}

// The runs of `whole` (built with every row, not reduced). Where checks span
// entities, each check is read with two rows of the entities it relates
// itself (a rule or a property over several entities) and one of every
// other: the checks that relate the same entities come from one build of
// that form, and those that relate none (a rule or a property of one
// entity, an assertion) from the build with one row of each. Two rows where another rule relates an entity would only
// multiply the states of a check that speaks of one row at a time. A form
// whose module may hold more than `split_above` states is cut to the cone
// of each of its checks; a smaller one is one run. Should a build not give
// each of its checks as the whole one does, by name, parts and rule, or
// lose one to a fatal warning, those checks come from the whole one.
// Where no check relates several entities, the runs are the whole module's,
// cut to their cones.
std::vector<TlaModel> runs_by_form(const TlaEmitter& emitter, const Model& model,
                                   const std::vector<EntityLifecycle>& lifecycles, const TlaModel& whole) {
  if (!tla_checks_span_entities(model)) return tla_split_by_cone(whole);
  const std::vector<TlaCheckName> every = tla_check_names(whole);
  // The checks by the entities they relate, in the order first met.
  std::vector<std::pair<std::set<EntityKey>, tla_text::Names>> forms;
  for (const TlaCheckName& check : every) {
    const std::set<EntityKey> related = check.rule ? tla_rule_related_entities(model, *check.rule) : std::set<EntityKey>{};
    auto form = std::find_if(forms.begin(), forms.end(), [&](const auto& f) { return f.first == related; });
    if (form == forms.end()) form = forms.insert(forms.end(), {related, {}});
    form->second.insert(check.name);
  }
  std::vector<TlaModel> runs;
  for (const auto& [related, names] : forms) {
    std::vector<std::string> warnings;
    TlaModel form = related.empty()
                        ? build_tla_model(model, lifecycles, emitter.include_data_axes, warnings, TlaRows::One,
                                          nullptr, TlaContradictedAsserts::Checked)
                        : build_tla_model(model, lifecycles, emitter.include_data_axes, warnings, TlaRows::Related,
                                          &related, TlaContradictedAsserts::Checked);
    keep_checks(form, names);
    if (any_fatal(warnings) || !checks_are(tla_check_names(form), every, names)) {
      form = whole;
      keep_checks(form, names);
    }
    TlaModel reduced = form;
    reduced.left_out = reduce_tla_to_cone(reduced);
    if (tla_state_bound(reduced) <= emitter.split_above) {
      if (!tla_has_contradicted_asserts(form)) {
        runs.push_back(std::move(reduced));
        continue;
      }
      for (TlaModel& run : tla_one_run(form)) runs.push_back(std::move(run));
      continue;
    }
    for (TlaModel& run : tla_split_by_cone(form)) runs.push_back(std::move(run));
  }
  // In module order of their first checks.
  const auto first = [&](const TlaModel& run) {
    const std::string name = tla_check_names(run).front().name;
    return std::find_if(every.begin(), every.end(), [&](const TlaCheckName& check) { return check.name == name; }) -
           every.begin();
  };
  std::stable_sort(runs.begin(), runs.end(), [&](const TlaModel& a, const TlaModel& b) { return first(a) < first(b); });
  return runs;
}

// The looser module of a run whose own may hold more states than
// `split_above`, where one leaves something out.
std::optional<TlaLooseRun> loose_run(const TlaEmitter& emitter, const Model& model, const TlaModel& part,
                                     const std::string& module_name, double states,
                                     const std::vector<std::string>& warnings) {
  if (states <= emitter.split_above) return std::nullopt;
  const std::optional<TlaModel> loose = tla_loose_form(part);
  if (!loose) return std::nullopt;
  TlaLooseRun run;
  run.module_name = module_name + "_loose";
  run.module = render_tla_module(run.module_name, *loose, warnings);
  run.cfg = tla_config_text(*loose, true);
  run.usecase_actions = usecase_actions(model, *loose);
  run.estimated_states = tla_state_bound(*loose);
  run.loosened = loose->loosened;
  run.loose_start = loose->loose_start;
  return run;
}

// The symmetric form of a run whose own module may hold more states than
// `symmetric_above`, where it has one.
std::optional<TlaSymmetricRun> symmetric_run(const TlaEmitter& emitter, const TlaModel& part, const TlaRunExport& run,
                                             const std::vector<std::string>& warnings) {
  if (run.estimated_states <= emitter.symmetric_above) return std::nullopt;
  return tla_symmetric_run(part, run.module_name, run.module, run.cfg, warnings);
}

// The made flag and the columns of each entity whose rows come and go.
std::vector<TlaRowVariables> row_variables(const TlaModel& model) {
  std::vector<TlaRowVariables> rows;
  for (const TlaEntity& entity : model.entities) {
    if (!entity.made) continue;
    TlaRowVariables row{*entity.made, {}};
    for (const TlaVariable& variable : entity.variables)
      if (variable.name != *entity.made) row.columns.push_back(variable.name);
    rows.push_back(std::move(row));
  }
  return rows;
}

// The rows of each entity a module holds ("one" or "two"), by entity id.
std::unordered_map<std::string, std::string_view> rows_held(const TlaModel& model) {
  std::unordered_map<std::string, std::string_view> held;
  for (const TlaEntity& entity : model.entities) held.emplace(entity.entity_id, tla_rows_held(model.multi_instance, entity));
  return held;
}

// Each warning's words on the rows of an entity held beyond which none is
// checked (tla_rows_beyond_words), as `words` gives them for the entity;
// kept where it gives none.
void say_rows_held(std::vector<std::string>& warnings,
                   const std::function<std::optional<std::string>(const std::string&)>& words) {
  for (std::string& warning : warnings)
    if (const std::optional<TlaRowsBeyondSaid> said = tla_rows_beyond_said(warning))
      if (const std::optional<std::string> now = words(said->entity)) warning.replace(said->at, said->size, *now);
}

// The warnings of the whole module's build as they are true of a module of
// `run`: the rows of each entity the run holds.
std::vector<std::string> warnings_of_run(std::vector<std::string> warnings, const TlaModel& run) {
  const std::unordered_map<std::string, std::string_view> held = rows_held(run);
  say_rows_held(warnings, [&](const std::string& entity) -> std::optional<std::string> {
    auto found = held.find(entity);
    if (found == held.end()) return std::nullopt;
    return tla_rows_beyond_words(entity, found->second);
  });
  return warnings;
}

// The warnings printed beside the runs TLC checks (`runs`, with the names
// of their modules): the rows each entity's runs hold, the modules that
// hold two named where others hold one.
void say_rows_held_by_runs(std::vector<std::string>& warnings,
                           const std::vector<std::pair<std::string, const TlaModel*>>& runs) {
  std::unordered_map<std::string, std::pair<std::set<std::string_view>, std::vector<std::string>>> by_entity;
  for (const auto& [name, run] : runs)
    for (const auto& [entity, count] : rows_held(*run)) {
      auto& [counts, with_two] = by_entity[entity];
      counts.insert(count);
      if (count == "two") with_two.push_back(name);
    }
  say_rows_held(warnings, [&](const std::string& entity) -> std::optional<std::string> {
    auto found = by_entity.find(entity);
    if (found == by_entity.end()) return std::nullopt;
    const auto& [counts, with_two] = found->second;
    if (counts.size() == 1) return tla_rows_beyond_words(entity, *counts.begin());
    return tla_rows_beyond_words(entity, "one", fmt::format(" (two in {})", fmt::join(with_two, " and ")));
  });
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
  // verify has TLC break an after-assertion a step of its use case
  // contradicts, as any other rule; the module a user exports refuses it.
  TlaModel tla = build_tla_model(model, lifecycles, emitter.include_data_axes, result.warnings, TlaRows::Every, nullptr,
                                 emitter.only_cone ? TlaContradictedAsserts::Checked : TlaContradictedAsserts::Refused,
                                 emitter.sources);
  // The module's comments hold the warnings without the places of rules.
  const auto in_module = [&](std::vector<std::string> warnings) {
    return tla_warnings_in_module(model, emitter.sources, std::move(warnings));
  };
  result.notes = tla.notes;
  result.asserts_asking_nothing = tla.asserts_asking_nothing;
  std::optional<TlaModel> whole;
  if (emitter.only_cone) {
    whole = tla;
    tla.left_out = reduce_tla_to_cone(tla);
  }
  result.module = render_tla_module(result.module_name, tla, in_module(result.warnings));
  result.cfg = tla_config_text(tla, emitter.only_cone);
  result.assumes_fairness = tla.needs_fairness;
  result.usecase_actions = usecase_actions(model, tla);
  if (!emitter.only_cone) return result;
  std::vector<TlaModel> parts;
  const double states = tla_state_bound(tla);
  result.large = states > emitter.split_above;
  // Rules over several entities read their own rows, the others one of
  // each: such a model has a run of its own per form, however small.
  const bool forms = tla_checks_span_entities(model);
  if (result.large || forms) {
    parts = runs_by_form(emitter, model, lifecycles, *whole);
  } else if (tla_has_contradicted_asserts(*whole)) {
    parts = tla_one_run(*whole);
  }
  if (parts.size() <= 1 && !forms) {
    result.runs.push_back({result.module_name, result.module, result.cfg, tla_check_names(tla),
                           result.usecase_actions, tla.needs_fairness, states});
    result.runs.back().loose = loose_run(emitter, model, tla, result.module_name, states, in_module(result.warnings));
    result.runs.back().rows = row_variables(tla);
    result.runs.back().symmetric = symmetric_run(emitter, tla, result.runs.back(), result.warnings);
    return result;
  }
  std::vector<std::pair<std::string, const TlaModel*>> named;
  for (const TlaModel& part : parts) {
    TlaRunExport run;
    run.checks = tla_check_names(part);
    // One run of a form is the module verify writes and TLC checks, under
    // the module's own name.
    run.module_name = parts.size() == 1 ? result.module_name : result.module_name + "_" + run.checks.front().name;
    // A run may hold another number of rows of an entity than the whole.
    const std::vector<std::string> warnings = in_module(warnings_of_run(result.warnings, part));
    run.module = render_tla_module(run.module_name, part, warnings);
    run.cfg = tla_config_text(part, true);
    if (parts.size() == 1) {
      result.module = run.module;
      result.cfg = run.cfg;
    }
    run.usecase_actions = usecase_actions(model, part);
    run.assumes_fairness = part.needs_fairness;
    run.estimated_states = tla_state_bound(part);
    run.loose = loose_run(emitter, model, part, run.module_name, run.estimated_states, warnings);
    run.rows = row_variables(part);
    run.symmetric = symmetric_run(emitter, part, run, warnings);
    named.emplace_back(run.module_name, &part);
    result.runs.push_back(std::move(run));
  }
  say_rows_held_by_runs(result.warnings, named);
  return result;
}

TlaExport emit_tla_default(const TlaEmitter& emitter, const Model& model, const EmitOptions& options) {
  return emit_tla(emitter, model, options, "TrovSpec");
}

}  // namespace trovlet
