#include "emit/tla/tla_runs.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "emit/tla/tla_cone.h"
#include "emit/tla/tla_text.h"

namespace trovlet {

namespace {

using tla_text::closing;
using tla_text::mentions;
using tla_text::Names;
using tla_text::split_top;
using tla_text::trimmed;
using tla_text::without_parentheses;

// Where a check stands: a definition of an entity, of the module, or a
// property.
struct CheckPlace {
  enum class Kind : uint8_t { Entity, Module, Property } kind;
  size_t owner = 0;  // the entity's place, for Kind::Entity
  size_t index = 0;
};

std::vector<CheckPlace> check_places(const TlaModel& model) {
  std::vector<CheckPlace> places;
  for (size_t e = 0; e < model.entities.size(); ++e)
    for (size_t d = 0; d < model.entities[e].definitions.size(); ++d)
      places.push_back({CheckPlace::Kind::Entity, e, d});
  for (size_t d = 0; d < model.definitions.size(); ++d) places.push_back({CheckPlace::Kind::Module, 0, d});
  for (size_t p = 0; p < model.properties.size(); ++p) places.push_back({CheckPlace::Kind::Property, 0, p});
  return places;
}

// `whole` with the checks at `kept` only (indexes into check_places), the
// watches their properties read, and fairness where one of them needs it.
TlaModel with_checks(const TlaModel& whole, const std::vector<CheckPlace>& places, const std::vector<size_t>& kept) {
  TlaModel model = whole;
  for (TlaEntity& entity : model.entities) entity.definitions.clear();
  model.definitions.clear();
  model.properties.clear();
  for (size_t i : kept) {
    const CheckPlace& place = places[i];
    switch (place.kind) {
      case CheckPlace::Kind::Entity:
        model.entities[place.owner].definitions.push_back(whole.entities[place.owner].definitions[place.index]);
        break;
      case CheckPlace::Kind::Module: model.definitions.push_back(whole.definitions[place.index]); break;
      case CheckPlace::Kind::Property: model.properties.push_back(whole.properties[place.index]); break;
    }
  }
  // A watch is a record of the past a property reads; it constrains no
  // step, so it goes with the properties that read it.
  Names watch_names;
  for (const TlaWatch& watch : whole.watches) watch_names.insert(watch.name);
  Names read;
  for (const TlaProperty& property : model.properties) {
    const tla_text::Mentions found = mentions(property.formula, watch_names);
    read.insert(found.read.begin(), found.read.end());
    for (const TlaDefinition& part : property.parts) {
      const tla_text::Mentions in_part = mentions(part.body, watch_names);
      read.insert(in_part.read.begin(), in_part.read.end());
    }
  }
  std::erase_if(model.watches, [&](const TlaWatch& watch) { return !read.count(watch.name); });
  model.needs_fairness = std::any_of(model.properties.begin(), model.properties.end(),
                                     [](const TlaProperty& property) { return property.under_fairness; });
  return model;
}

bool under_fairness(const TlaModel& whole, const CheckPlace& place) {
  return place.kind == CheckPlace::Kind::Property && whole.properties[place.index].under_fairness;
}

double set_size(std::string_view set, const TlaModel& model) {
  constexpr double kUncounted = 16;
  set = trimmed(without_parentheses(trimmed(set)));
  if (set.empty()) return kUncounted;
  if (set == "BOOLEAN") return 2;
  if (set == "IntRange") return static_cast<double>(kTlaIntMax + 1) + static_cast<double>(model.extra_int_values.size());
  if (const std::vector<std::string_view> terms = split_top(set, " \\cup "); terms.size() > 1) {
    double sum = 0;
    for (std::string_view term : terms) sum += set_size(term, model);
    return sum;
  }
  if (set.front() == '{' && closing(set, 0) == set.size() - 1) {
    const std::string_view members = trimmed(set.substr(1, set.size() - 2));
    return members.empty() ? 1 : static_cast<double>(split_top(members, ",").size());
  }
  return kUncounted;
}

}  // namespace

std::vector<TlaCheckName> tla_check_names(const TlaModel& model) {
  std::vector<TlaCheckName> names;
  for (const TlaEntity& entity : model.entities)
    for (const TlaDefinition& definition : entity.definitions) names.push_back({definition.name, {}, definition.rule});
  for (const TlaDefinition& definition : model.definitions) names.push_back({definition.name, {}, definition.rule});
  for (const TlaProperty& property : model.properties) {
    TlaCheckName name{property.name, {}, property.rule};
    for (const TlaDefinition& part : property.parts) name.parts.push_back(part.name);
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<TlaModel> tla_split_by_cone(const TlaModel& whole) {
  const std::vector<CheckPlace> places = check_places(whole);
  // Each check's cone, as the variables it leaves out; checks that leave out
  // the same ones share a run. A property under fairness runs alone.
  std::vector<std::vector<size_t>> groups;
  std::map<std::vector<std::string>, size_t> group_of_cone;
  for (size_t i = 0; i < places.size(); ++i) {
    if (under_fairness(whole, places[i])) {
      groups.push_back({i});
      continue;
    }
    TlaModel alone = with_checks(whole, places, {i});
    const std::vector<std::string> left_out = reduce_tla_to_cone(alone);
    const auto [found, added] = group_of_cone.emplace(left_out, groups.size());
    if (added)
      groups.push_back({i});
    else
      groups[found->second].push_back(i);
  }
  std::vector<TlaModel> runs;
  for (const std::vector<size_t>& group : groups) {
    TlaModel model = with_checks(whole, places, group);
    model.left_out = reduce_tla_to_cone(model);
    runs.push_back(std::move(model));
  }
  return runs;
}

double tla_state_bound(const TlaModel& model) {
  const double instances = model.multi_instance ? kTlaInstanceCount : 1;
  double bound = 1;
  for (const TlaEntity& entity : model.entities)
    for (const TlaVariable& variable : entity.variables) bound *= std::pow(set_size(variable.domain, model), instances);
  for (const TlaLink& link : model.links) {
    switch (link.kind) {
      case TlaLinkKind::Belongs: bound *= 2; break;
      case TlaLinkKind::Related: bound *= std::pow(2.0, instances * instances); break;
      case TlaLinkKind::Owner:
      case TlaLinkKind::Partner: bound *= std::pow(instances + 1, instances); break;
    }
  }
  for (const TlaWatch& watch : model.watches) bound *= watch.domain == "BOOLEAN" ? 2 : std::pow(2.0, instances);
  if (model.uses_clock) bound *= set_size("IntRange", model);
  return bound;
}

}  // namespace trovlet
