#include "emit/tla/tla_runs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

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

// An after-assertion a step of its use case contradicts: its counterexample
// is foreseen, and it runs alone so that it stops no other check.
bool contradicted(const TlaModel& whole, const CheckPlace& place) {
  return place.kind == CheckPlace::Kind::Property && !whole.properties[place.index].contradicted_by.empty();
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

using Writes = std::map<std::string, std::optional<Names>, std::less<>>;

// The set a variable's starting value is taken from in one row, without
// the function around it in the multi-instance form.
std::string_view starting_set(const TlaInit& init) {
  std::string_view set = trimmed(init.value);
  if (!set.empty() && set.front() == '[' && closing(set, 0) == set.size() - 1)
    if (const std::vector<size_t> arrow = tla_text::top_level(set.substr(1, set.size() - 2), " -> "); arrow.size() == 1)
      set = trimmed(set.substr(1 + arrow.front() + 4, set.size() - arrow.front() - 6));
  return set;
}

// The values a variable may start with in one row, where Init writes them
// out; none where it takes them from a set it does not.
std::optional<Names> starting_literals(const TlaInit& init) {
  std::string_view value = trimmed(init.value);
  if (!init.member) {
    // `[b \in Ids |-> v]` in the multi-instance form.
    if (const size_t at = value.find(" |-> "); value.starts_with("[") && at != std::string_view::npos)
      value = trimmed(value.substr(at + 5, value.size() - at - 6));
    return Names{std::string(value)};
  }
  const std::string_view set = starting_set(init);
  if (set.empty() || set.front() != '{' || closing(set, 0) != set.size() - 1) return std::nullopt;
  Names members;
  for (std::string_view member : split_top(set.substr(1, set.size() - 2), ",")) members.emplace(member);
  return members;
}

double starting_values(const TlaInit& init, const TlaModel& model) {
  return init.member ? set_size(starting_set(init), model) : 1;
}

// The values a variable takes in one row: those it starts with and those
// the steps write, where they are written out; else its domain.
double values_of(const TlaVariable& variable, const TlaInit* init, const Writes& writes, const TlaModel& model) {
  const double domain = set_size(variable.domain, model);
  auto written = writes.find(variable.name);
  if (written == writes.end()) return init ? starting_values(*init, model) : domain;
  if (!written->second || !init) return domain;
  std::optional<Names> values = starting_literals(*init);
  if (!values) return std::min(domain, starting_values(*init, model) + static_cast<double>(written->second->size()));
  values->insert(written->second->begin(), written->second->end());
  return std::min(domain, static_cast<double>(values->size()));
}

int rows_of(const TlaModel& model, const TlaEntity& entity) {
  return model.multi_instance && !entity.one_row ? kTlaInstanceCount : 1;
}

int rows_of(const TlaModel& model, EntityKey key) {
  for (const TlaEntity& entity : model.entities)
    if (entity.entity == key) return rows_of(model, entity);
  return 1;
}

// The states of `model` over the variables `held` names (every variable
// where none): per row of an entity, the product of its variables' values,
// a variable no step writes counting only those it starts with; a slot
// that holds no row has the values it starts with, or those a deletion
// leaves. The clock counts the values it reaches.
double bound_over(const TlaModel& model, const Writes& written, const Names* held) {
  const auto holds = [&](const std::string& name) { return !held || held->count(name) > 0; };
  double bound = 1;
  for (const TlaEntity& entity : model.entities) {
    double made = 1;       // a row's states where it is made, or where no flag tells
    double not_made = 1;   // a slot's states where it holds no row
    bool flagged = false;  // its made flag is held
    for (size_t i = 0; i < entity.variables.size(); ++i) {
      const TlaVariable& variable = entity.variables[i];
      if (!holds(variable.name)) continue;
      if (entity.made && variable.name == *entity.made) {
        flagged = true;
        continue;
      }
      const TlaInit* init = i < entity.init.size() ? &entity.init[i] : nullptr;
      made *= values_of(variable, init, written, model);
      not_made *= init ? starting_values(*init, model) : 1;
    }
    const double row = flagged ? made + not_made + (entity.deletable ? 1 : 0) : made;
    bound *= std::pow(row, rows_of(model, entity));
    if (entity.renewal_flag) bound *= 2;
  }
  for (const TlaLink& link : model.links) {
    if (!holds(link.variable)) continue;
    const double members = rows_of(model, link.member_key);
    const double owners = rows_of(model, link.owner_key);
    double values = 1;
    switch (link.kind) {
      case TlaLinkKind::Belongs: values = 2; break;
      case TlaLinkKind::Related: values = std::pow(2.0, owners * members); break;
      case TlaLinkKind::Owner:
      case TlaLinkKind::Partner:
        values = std::pow(owners + (link.optional || link.chosen_at_creation || link.loses_owner ? 1 : 0), members);
        break;
    }
    // Chosen as rows are made, it starts as none; rows there from the start
    // take any.
    if (!written.count(link.variable) && link.chosen_at_creation) values = 1;
    bound *= values;
  }
  // A flag per owner row, FALSE where no step sets it (deleting a row
  // writes FALSE).
  for (const TlaBeyondFlag& flag : model.beyond_flags) {
    auto set = written.find(flag.variable);
    if (holds(flag.variable) && set != written.end() && (!set->second || set->second->count("TRUE")))
      bound *= flag.owner_ids.empty() ? 2.0 : std::pow(2.0, rows_of(model, *flag.owner));
  }
  const double instances = model.multi_instance ? kTlaInstanceCount : 1;
  for (const TlaWatch& watch : model.watches)
    if (holds(watch.name)) bound *= watch.domain == "BOOLEAN" ? 2 : std::pow(2.0, instances);
  if (model.uses_clock && holds("now")) {
    // From 0 up, as far as TickNow goes.
    double reached = 0;
    const int64_t top = model.clock_top.value_or(std::numeric_limits<int64_t>::max());
    for (int64_t value = 0; value <= std::min(kTlaIntMax, top); ++value) ++reached;
    for (int64_t value : model.extra_int_values) reached += value > kTlaIntMax && value <= top ? 1 : 0;
    bound *= reached;
  }
  return bound;
}

}  // namespace

std::vector<TlaCheckName> tla_check_names(const TlaModel& model) {
  std::vector<TlaCheckName> names;
  for (const TlaEntity& entity : model.entities)
    for (const TlaDefinition& definition : entity.definitions) names.push_back({definition.name, {}, definition.rule});
  for (const TlaDefinition& definition : model.definitions) names.push_back({definition.name, {}, definition.rule});
  for (const TlaProperty& property : model.properties) {
    TlaCheckName name{property.name, {}, property.rule, property.contradicted_by, property.asks_nothing_of,
                      property.renewed};
    for (const TlaDefinition& part : property.parts) name.parts.push_back(part.name);
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<TlaModel> tla_split_by_cone(const TlaModel& whole) {
  const std::vector<CheckPlace> places = check_places(whole);
  // Each check's cone, as the variables it leaves out; checks that leave out
  // the same ones share a run. A property under fairness runs alone, and so
  // does a contradicted after-assertion, cut to its cone all the same.
  std::vector<std::vector<size_t>> groups;
  std::vector<bool> alone;
  std::vector<Names> kept;
  const std::vector<std::string> every = tla_cone_variables(whole);
  std::map<std::vector<std::string>, size_t> group_of_cone;
  std::vector<size_t> constants;  // checks that read no variable
  for (size_t i = 0; i < places.size(); ++i) {
    if (under_fairness(whole, places[i]) || contradicted(whole, places[i])) {
      groups.push_back({i});
      alone.push_back(true);
      kept.emplace_back();
      continue;
    }
    TlaModel model = with_checks(whole, places, {i});
    if (tla_checks_read_nothing(model)) {
      constants.push_back(i);
      continue;
    }
    const std::vector<std::string> left_out = reduce_tla_to_cone(model);
    const auto [found, added] = group_of_cone.emplace(left_out, groups.size());
    if (!added) {
      groups[found->second].push_back(i);
      continue;
    }
    groups.push_back({i});
    alone.push_back(false);
    const Names gone(left_out.begin(), left_out.end());
    kept.emplace_back();
    for (const std::string& name : every)
      if (!gone.count(name)) kept.back().insert(name);
  }
  // Runs whose cones differ only by variables that add no states are one
  // run: together they explore no state more than either alone. A smaller
  // run stays apart from a larger one, so that its counterexample comes as
  // soon as its own states are explored. The cone of several checks is the
  // union of theirs, and a variable no step writes adds none.
  const Writes written = tla_written_values(whole);
  std::vector<double> bounds(groups.size());
  std::vector<size_t> largest_first;
  for (size_t g = 0; g < groups.size(); ++g)
    if (!alone[g]) {
      bounds[g] = bound_over(whole, written, &kept[g]);
      largest_first.push_back(g);
    }
  std::stable_sort(largest_first.begin(), largest_first.end(),
                   [&](size_t a, size_t b) { return bounds[a] > bounds[b]; });
  std::vector<size_t> hosts;
  std::vector<bool> merged(groups.size(), false);
  for (size_t g : largest_first) {
    for (size_t host : hosts) {
      Names both = kept[host];
      both.insert(kept[g].begin(), kept[g].end());
      const double joined = bound_over(whole, written, &both);
      if (joined > bounds[host] || joined > bounds[g]) continue;
      kept[host] = std::move(both);
      groups[host].insert(groups[host].end(), groups[g].begin(), groups[g].end());
      std::sort(groups[host].begin(), groups[host].end());
      merged[g] = true;
      break;
    }
    if (!merged[g]) hosts.push_back(g);
  }
  // A check that reads nothing goes with the smallest run, which decides it
  // as well as any; where there is none, it keeps a run of its own, of the
  // whole module.
  if (!constants.empty()) {
    std::optional<size_t> smallest;
    for (size_t g : hosts)
      if (!smallest || bounds[g] < bounds[*smallest]) smallest = g;
    if (!smallest) {
      smallest = groups.size();
      groups.emplace_back();
      merged.push_back(false);
    }
    groups[*smallest].insert(groups[*smallest].end(), constants.begin(), constants.end());
    std::sort(groups[*smallest].begin(), groups[*smallest].end());
  }
  // In module order of their first checks.
  std::vector<size_t> order;
  for (size_t g = 0; g < groups.size(); ++g)
    if (!merged[g]) order.push_back(g);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return groups[a].front() < groups[b].front(); });
  std::vector<TlaModel> runs;
  for (size_t g : order) {
    TlaModel model = with_checks(whole, places, groups[g]);
    model.left_out = reduce_tla_to_cone(model);
    runs.push_back(std::move(model));
  }
  return runs;
}

std::vector<TlaModel> tla_one_run(const TlaModel& whole) {
  const std::vector<CheckPlace> places = check_places(whole);
  std::vector<size_t> together;
  std::vector<std::vector<size_t>> groups;
  for (size_t i = 0; i < places.size(); ++i) {
    if (!contradicted(whole, places[i])) {
      if (together.empty()) groups.emplace_back();
      together.push_back(i);
      continue;
    }
    groups.push_back({i});
  }
  std::vector<TlaModel> runs;
  for (const std::vector<size_t>& group : groups) {
    // The checks run together where the first of them stands.
    TlaModel model = group.empty() ? with_checks(whole, places, together) : with_checks(whole, places, group);
    model.left_out = reduce_tla_to_cone(model);
    runs.push_back(std::move(model));
  }
  return runs;
}

bool tla_has_contradicted_asserts(const TlaModel& model) {
  return std::any_of(model.properties.begin(), model.properties.end(),
                     [](const TlaProperty& property) { return !property.contradicted_by.empty(); });
}

double tla_state_bound(const TlaModel& model) {
  return bound_over(model, tla_written_values(model), nullptr);
}

}  // namespace trovlet
