#include "emit/tla/tla_symmetry.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "emit/tla/tla_entity.h"
#include "emit/tla/tla_free_names.h"
#include "emit/tla/tla_render.h"
#include "emit/tla/tla_row_order.h"
#include "emit/tla/tla_text.h"

namespace trovlet {

namespace {

using tla_text::is_ident_char;

// `texts` without the creation order of any entity of `alike`: a conjunct
// that is nothing else goes.
void drop_creation_order(std::vector<std::string>& texts, const std::vector<const TlaEntity*>& alike) {
  for (std::string& text : texts)
    for (const TlaEntity* entity : alike) text = tla_without_creation_order(text, *entity->made);
  std::erase(texts, "TRUE");
}

// `run` with the rows of the entities of `alike` (id sets) as model
// values, and made in any free slot.
TlaModel symmetric_form(const TlaModel& run, const std::set<std::string>& alike, const TlaSymmetry& names) {
  TlaModel form = run;
  std::vector<const TlaEntity*> made;
  for (const TlaEntity& entity : run.entities)
    if (alike.count(entity.id_set) && entity.made) made.push_back(&entity);
  const auto unordered = [&](std::string& text) {
    for (const TlaEntity* entity : made) text = tla_without_creation_order(text, *entity->made);
  };
  // A step of several entities writes its guards among its updates.
  const auto drop = [&](TlaAction& action) {
    drop_creation_order(action.guards, made);
    drop_creation_order(action.updates, made);
  };
  for (TlaEntity& entity : form.entities) {
    for (TlaAction& action : entity.actions) drop(action);
    for (TlaDefinition& definition : entity.definitions) unordered(definition.body);
  }
  for (TlaAction& step : form.steps) drop(step);
  for (TlaDefinition& definition : form.definitions) unordered(definition.body);
  for (TlaProperty& property : form.properties) {
    unordered(property.formula);
    for (TlaDefinition& part : property.parts) unordered(part.body);
  }
  form.symmetry = TlaSymmetry{{}, names.tlc, names.permutations};
  for (const TlaRowValues& rows : names.rows)
    if (alike.count(rows.id_set)) form.symmetry->rows.push_back(rows);
  return form;
}

// The configuration of the symmetric form: the own one, each row a model
// value, and the permutations of each entity's rows.
std::string symmetric_config(std::string_view own_cfg, const TlaSymmetry& symmetry) {
  std::string cfg(own_cfg);
  if (!cfg.empty() && cfg.back() != '\n') cfg += '\n';
  for (const TlaRowValues& rows : symmetry.rows)
    for (const std::string& value : rows.values) cfg += fmt::format("CONSTANT {0} = {0}\n", value);
  cfg += fmt::format("SYMMETRY {}\n", symmetry.permutations);
  return cfg;
}

}  // namespace

std::string tla_without_creation_order(std::string_view text, std::string_view made) {
  return tla_text::rewritten_outside_strings(text, [&](std::string_view all, size_t i, std::string& out) -> size_t {
    if (!all.substr(i).starts_with("IF ") || (i > 0 && is_ident_char(all[i - 1]))) return 0;
    size_t end = i + 3;
    while (end < all.size() && is_ident_char(all[end])) ++end;
    const std::string guard = tla_creation_order_guard(all.substr(i + 3, end - i - 3), made);
    if (end == i + 3 || !all.substr(i).starts_with(guard) ||
        (i + guard.size() < all.size() && is_ident_char(all[i + guard.size()])))
      return 0;
    out += "TRUE";
    return guard.size();
  });
}

std::optional<TlaSymmetricRun> tla_symmetric_run(const TlaModel& run, std::string_view module_name,
                                                 std::string_view own_module, std::string_view own_cfg,
                                                 const std::vector<std::string>& warnings) {
  const bool over_runs = run.needs_fairness || !run.watches.empty() ||
                         std::any_of(run.properties.begin(), run.properties.end(),
                                     [](const TlaProperty& property) { return property.under_fairness; });
  if (!run.multi_instance || over_runs) return std::nullopt;
  std::set<std::string> alike;
  TlaWords words = tla_words(own_module);
  TlaSymmetry names{{}, free_tla_name(words, "RowsTLC"), free_tla_name(words, "RowsAlike")};
  for (const TlaEntity& entity : run.entities) {
    if (entity.one_row) continue;
    alike.insert(entity.id_set);
    std::string_view stem = entity.id_set;
    if (stem.ends_with("_Ids")) stem.remove_suffix(4);
    TlaRowValues rows{entity.id_set, {}};
    for (int row = 1; row <= kTlaInstanceCount; ++row)
      rows.values.push_back(free_tla_name(words, fmt::format("{}_row_{}", stem, row)));
    names.rows.push_back(std::move(rows));
  }
  const std::string name = std::string(module_name) + "_symmetric";
  // Each entity whose rows the form tells apart keeps them as numbers; the
  // others' form is then written again, since it may have read those.
  while (!alike.empty()) {
    const TlaModel form = symmetric_form(run, alike, names);
    std::string module = render_tla_module(name, form, warnings);
    const std::set<std::string> apart = tla_rows_told_apart(module, form, alike);
    if (apart.empty()) return TlaSymmetricRun{name, std::move(module), symmetric_config(own_cfg, *form.symmetry),
                                              form.symmetry->rows};
    for (const std::string& id_set : apart) alike.erase(id_set);
  }
  return std::nullopt;
}

}  // namespace trovlet
