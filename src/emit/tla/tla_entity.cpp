#include "emit/tla/tla_entity.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "core/check/comparison.h"
#include "core/state/transition_steps.h"
#include "emit/tla/tla_actions.h"
#include "emit/tla/tla_compare.h"
#include "emit/tla/tla_conditions.h"
#include "emit/tla/tla_int_range.h"
#include "emit/tla/tla_spent.h"
#include "emit/tla/tla_temporal.h"
#include "emit/tla/tla_warnings.h"
#include "support/ascii_case.h"

namespace trovlet {

namespace {

constexpr std::string_view kTooFewExclusive = "exclusive needs at least two conditions";

constexpr std::string_view kNullableDomain = "{\"null\", \"present\"}";
constexpr std::string_view kNullText = "\"null\"";

std::string enum_domain(const ColumnType& type) {
  std::vector<std::string> quoted;
  for (const std::string& variant : type.variants) quoted.push_back(tla_quoted(variant));
  return fmt::format("{{{}}}", fmt::join(quoted, ", "));
}

// Null, then the values a nullable column is held with.
std::string nullable_domain(const std::vector<std::string>& values) {
  return fmt::format("{{{}, {}}}", kNullText, fmt::join(values, ", "));
}

// The comparisons that become proposition variables: every comparison of
// the entity's rules and comparison effects that is not written directly
// over its columns' variables, by key text in byte order, each with the
// columns it compares.
std::map<std::string, std::vector<std::string>> proposition_keys(const TlaBuildContext& context, EntityKey key) {
  const EntityStatements& statements = context.index.statements(key);
  std::map<std::string, std::vector<std::string>> keys;
  auto add = [&](const ComparisonProposition& comparison) {
    std::string text = comparison_key_text(comparison);
    if (!context.axes.is_integer_comparison(key, text)) keys.emplace(std::move(text), tla_compared_columns(comparison));
  };
  for (const InvariantRule* rule : statements.invariants) {
    for (const ComparisonProposition& c : rule->when_comparisons) add(c);
    for (const ComparisonProposition& c : rule->then_comparisons) add(c);
  }
  for (const auto* table : {&statements.forbidden, &statements.required, &statements.exclusive})
    for (const EntityRule* rule : *table)
      for (const ComparisonProposition& c : rule->condition.comparisons) add(c);
  for (const ComparisonEffect* effect : statements.comparison_effects) add(effect->proposition);
  return keys;
}

// The values a nullable column is held with beside null: an Enum's
// variants, a Bool's two, quoted.
std::vector<std::string> held_values(const ColumnDef& column) {
  if (column.column_type.kind == ColumnTypeKind::Bool) return {"\"false\"", "\"true\""};
  std::vector<std::string> values;
  for (const std::string& variant : column.column_type.variants) values.push_back(tla_quoted(variant));
  return values;
}

// A nullable Bool the model may leave null: one that starts null or that an
// effect empties. It is held as "null", "false" or "true"; a Bool column it
// is compared with is read as one of those strings.
bool null_bool(const ColumnDef& column, const EntityStatements& statements) {
  if (column.column_type.kind != ColumnTypeKind::Bool || !column.is_nullable) return false;
  if (!column.default_val || equal_ignoring_ascii_case(*column.default_val, "null")) return true;
  return std::any_of(statements.set_effects.begin(), statements.set_effects.end(), [&](const SetEffect* effect) {
    return effect->column == column.name && std::holds_alternative<EffectValue::Null>(effect->value.value);
  });
}

// The state variables, before their names are claimed.
std::vector<TlaVariable> entity_variables(const TlaBuildContext& context, const EntityLifecycle& lifecycle,
                                          const EntityRecord& record, EntityKey key, const std::string& stem) {
  std::vector<TlaVariable> variables;
  std::set<std::string, std::less<>> made;
  auto add = [&](const std::string& column, std::string domain, TlaVarKind kind) {
    variables.push_back({fmt::format("{}_{}", stem, sanitize_tla_ident(column)), column, std::move(domain), kind});
    made.insert(column);
  };
  const ColumnDef* status = find_column(record, lifecycle.column);
  if (status && status->column_type.kind == ColumnTypeKind::Enum && status->is_nullable) {
    // Null is a value of a nullable lifecycle column too: a row without a
    // default starts there, and only a sets(...) takes it elsewhere.
    add(status->name, nullable_domain(held_values(*status)), TlaVarKind::Status);
    variables.back().null_value = kNullText;
    variables.back().valued = true;
  } else if (status && status->column_type.kind == ColumnTypeKind::Enum) {
    add(status->name, enum_domain(status->column_type), TlaVarKind::Status);
  }
  if (!context.include_data_axes) return variables;
  // A lifecycle column that is no Enum is a column like any other.

  static const std::set<std::string> kNoColumns;
  auto integers = context.axes.columns.find(key);
  const std::set<std::string>& integer_columns = integers == context.axes.columns.end() ? kNoColumns : integers->second;
  // The Enum columns beside the lifecycle that effects or transitions
  // change: their steps are the model's too.
  std::set<std::string_view> changed_enums;
  const EntityStatements& statements = context.index.statements(key);
  for (const SetEffect* effect : statements.set_effects) changed_enums.insert(effect->column);
  for (const StateTransition* transition : statements.transitions) changed_enums.insert(transition->column);
  // And those a formula reads, which keep their value where nothing writes
  // them.
  if (auto read = context.axes.enum_columns.find(key); read != context.axes.enum_columns.end())
    changed_enums.insert(read->second.begin(), read->second.end());
  for (const ColumnDef& column : record.columns) {
    if (made.count(column.name) || integer_columns.count(column.name)) continue;
    const bool held_null = null_bool(column, statements);
    if (column.column_type.kind == ColumnTypeKind::Bool && !held_null)
      add(column.name, "BOOLEAN", TlaVarKind::Bool);
    else if (column.is_nullable &&
             (column.column_type.kind == ColumnTypeKind::Enum || column.column_type.kind == ColumnTypeKind::Bool)) {
      // Null and each value: two values the model gives it are two.
      add(column.name, nullable_domain(held_values(column)), TlaVarKind::Nullable);
      variables.back().null_value = kNullText;
      variables.back().valued = true;
      variables.back().truth_strings = held_null;
    } else if (column.is_nullable) {
      add(column.name, std::string(kNullableDomain), TlaVarKind::Nullable);
      variables.back().null_value = kNullText;
    }
    else if (column.column_type.kind == ColumnTypeKind::Enum && changed_enums.count(column.name))
      add(column.name, enum_domain(column.column_type), TlaVarKind::Enum);
  }
  for (const std::string& column : integer_columns) {
    if (made.count(column)) continue;
    const ColumnDef* found = find_column(record, column);
    if (found && found->is_nullable && context.int_null) {
      // Null beside the numbers: a number outside IntRange.
      add(column, fmt::format("IntRange \\cup {{{}}}", *context.int_null), TlaVarKind::Int);
      variables.back().null_value = *context.int_null;
      variables.back().valued = true;
    } else {
      add(column, "IntRange", TlaVarKind::Int);
    }
  }
  for (const auto& [text, compared] : proposition_keys(context, key)) {
    std::string flat = text;
    for (char& c : flat)
      if (c == '<' || c == '>' || c == '!' || c == '=') c = '_';
    variables.push_back({fmt::format("{}_prop_{}", stem, sanitize_tla_ident(flat)), "__cmp:" + text, "BOOLEAN",
                         TlaVarKind::Proposition, compared});
  }
  return variables;
}

// The statuses a new entity may have before any use case sets it: the
// column's default, as the state analysis and the language reference read
// it (one that names no variant, the first variant, as `check` says).
// Without a default, the lifecycle's initial states (the from-states no
// transition leads to) and the first variant, where the state analysis
// starts: the entity may start in either, and a warning says so. An Enum
// without variants falls back to "pending" with a fatal warning.
std::vector<std::string> initial_statuses(const TlaBuildContext& context,
                                          const std::vector<const StateTransition*>& transitions,
                                          const ColumnDef& status, const EntityRecord& record) {
  std::vector<std::string> statuses;
  auto add = [&](const std::string& state) {
    if (std::find(statuses.begin(), statuses.end(), state) == statuses.end()) statuses.push_back(state);
  };
  if (!status.default_val) {
    std::unordered_set<std::string_view> targets;
    for (const StateTransition* transition : transitions) targets.insert(transition->to);
    for (const StateTransition* transition : transitions)
      if (!targets.count(transition->from)) add(transition->from);
  }
  const size_t from_lifecycle = statuses.size();
  const std::vector<std::string>& variants = status.column_type.variants;
  if (const std::string* named_default = named_enum_default(status))
    add(*named_default);
  else if (!variants.empty())
    add(variants.front());
  if (statuses.empty()) {
    push_tla_fatal(context.warnings, TlaFatal::InitPendingFallback,
                   fmt::format("{}: Init fell back to \"pending\" but that is not a declared status; declare initial / "
                               "default / Enum variants",
                               record.id),
                   "give the status column a variant, a default or transitions");
    statuses.push_back("pending");
  }
  if (from_lifecycle != 0 && statuses.size() > 1) {
    std::vector<std::string> quoted;
    for (const std::string& state : statuses) quoted.push_back(tla_quoted(state));
    context.warnings.push_back(fmt::format("{}: {} may start as any of {}: the lifecycle's initial states and the "
                                           "column's first variant",
                                           record.id, status.name, fmt::join(quoted, ", ")));
  }
  return statuses;
}

// The starting value of an integer the model gives none: any of IntRange.
constexpr std::string_view kAnyInteger = kTlaAnyInteger;
// The value of a date made now: the clock as it stands, 0 at the start.
constexpr std::string_view kClockNow = "now";

// The values an integer variable may take where they hold the marker: all
// of IntRange, and null where that is among them.
std::string value_set(const TlaVariable& variable, const std::vector<std::string>& values) {
  if (variable.null_value.empty() || std::find(values.begin(), values.end(), variable.null_value) == values.end())
    return std::string(kAnyInteger);
  return variable.domain;
}

// Every value a variable of `kind` with `domain` may hold, where it takes
// any: the integer marker, both truth values, the variants.
std::vector<std::string> any_values(const TlaVariable& variable, const EntityRecord& record) {
  switch (variable.kind) {
    case TlaVarKind::Int:
      if (!variable.null_value.empty()) return {std::string(kAnyInteger), variable.null_value};
      return {std::string(kAnyInteger)};
    case TlaVarKind::Bool:
    case TlaVarKind::Proposition: return {"TRUE", "FALSE"};
    case TlaVarKind::Nullable:
      if (!variable.valued) return {"\"null\"", "\"present\""};
      break;
    case TlaVarKind::Status:
    case TlaVarKind::Enum: break;
  }
  std::vector<std::string> values;
  if (!variable.null_value.empty()) values.push_back(variable.null_value);
  if (const ColumnDef* column = find_column(record, variable.column))
    for (std::string& value : held_values(*column)) values.push_back(std::move(value));
  return values;
}

// The transitions of an Enum variable's column: for the lifecycle those it
// follows, for another Enum (a nullable one too) those on it.
std::vector<const StateTransition*> column_transitions(const TlaBuildContext& context, const EntityLifecycle& lifecycle,
                                                       const TlaVariable& variable) {
  std::vector<const StateTransition*> transitions;
  if (variable.kind == TlaVarKind::Status)
    for (const StateTransition& transition : lifecycle.transitions) transitions.push_back(&transition);
  else
    for (const StateTransition* transition : context.index.statements(lifecycle.entity).transitions)
      if (transition->column == variable.column) transitions.push_back(transition);
  return transitions;
}

// A variable's values before any use case sets it: its column's default,
// null for a nullable one whose default gives no value (a nullable status
// too, whatever its lifecycle). An integer without one may start anywhere,
// or a rule could hold in TLC only because the module chose where it
// starts; a column no step writes keeps that value. So may a proposition,
// which compares columns the module holds no values of. The default of a
// date or a string is no number the module could start from.
std::vector<std::string> default_values(const TlaBuildContext& context, const EntityLifecycle& lifecycle,
                                        const TlaVariable& variable, const EntityRecord& record) {
  if (variable.kind == TlaVarKind::Proposition) return any_values(variable, record);
  const ColumnDef* column = find_column(record, variable.column);
  const std::string* text = column && column->default_val ? &*column->default_val : nullptr;
  if (!variable.null_value.empty() && (!text || equal_ignoring_ascii_case(*text, "null")))
    return {variable.null_value};
  if (variable.kind == TlaVarKind::Status || variable.kind == TlaVarKind::Enum) {
    std::vector<std::string> values;
    for (const std::string& state : initial_statuses(context, column_transitions(context, lifecycle, variable), *column,
                                                     record))
      values.push_back(tla_quoted(state));
    return values;
  }
  switch (variable.kind) {
    case TlaVarKind::Bool:
      // A nullable one that starts null is held with null (null_bool).
      return {text && equal_ignoring_ascii_case(*text, "true") ? "TRUE" : "FALSE"};
    case TlaVarKind::Int:
      if (text && column && type_category(column->column_type) == TypeCategory::Numeric)
        if (std::optional<int64_t> value = parse_integer_text(*text)) return {std::to_string(*value)};
      // A date whose default is now holds the day its instance is made,
      // where the module has a clock; else any.
      if (text && column && type_category(column->column_type) == TypeCategory::Temporal &&
          equal_ignoring_ascii_case(*text, kClockNow))
        return {std::string(context.axes.uses_clock ? kClockNow : kAnyInteger)};
      return {std::string(kAnyInteger)};
    case TlaVarKind::Nullable:
      if (!variable.valued) return {"\"present\""};
      if (column->column_type.kind == ColumnTypeKind::Bool)
        return {equal_ignoring_ascii_case(*text, "true") ? "\"true\"" : "\"false\""};
      // An Enum's default names its variant, else the first, as the state
      // analysis reads it.
      return {tla_quoted(std::find(column->column_type.variants.begin(), column->column_type.variants.end(), *text) !=
                                 column->column_type.variants.end()
                             ? *text
                             : column->column_type.variants.front())};
    case TlaVarKind::Status:
    case TlaVarKind::Enum:
    case TlaVarKind::Proposition: break;
  }
  return {"FALSE"};
}

// One state an entity may start in: per variable the values it may start
// with, together; and the comparisons its creator drives over the
// variables of their columns, with the values its sets(...) give those.
struct StartingState {
  std::vector<std::vector<std::string>> values;
  std::vector<TlaConstraint> constraints;
  std::vector<TlaGivenValue> given;
};

// The values an Enum column of a new instance holds once the creator's
// transitions on it took it on: each starting value a raised event leads
// from moves to where it leads; one no transition of them leaves stays.
std::vector<std::string> fired_values(const std::vector<const StateTransition*>& transitions,
                                      const std::unordered_set<EventKey>& raised,
                                      const std::vector<std::string>& values) {
  std::vector<std::string> fired;
  auto add = [&](std::string value) {
    if (std::find(fired.begin(), fired.end(), value) == fired.end()) fired.push_back(std::move(value));
  };
  for (const std::string& value : values) {
    bool moved = false;
    for (const StateTransition* transition : transitions)
      if (raised.count(transition->event) && tla_quoted(transition->from) == value) {
        add(tla_quoted(transition->to));
        moved = true;
      }
    if (!moved) add(value);
  }
  return fired;
}

// Where an entity starts: the defaults, for an entity nothing creates, or
// per use case that creates it (an instance then exists once made), the
// state the use case makes.
struct Starts {
  StartingState defaults;
  std::vector<std::pair<UseCaseKey, StartingState>> created;  // in creator order
};

// The defaults, changed by the effects of each use case that creates the
// entity (its own and those of the events it raises), the status included.
// A creator that raises an event of the lifecycle takes its transition from
// where the entity starts, and its effects then apply: what it makes is the
// state after the transition. A creator that sets a column to several values
// may leave any of them.
Starts starting_states(const TlaBuildContext& context, const EntityLifecycle& lifecycle, const TlaEntity& entity,
                       const EntityRecord& record) {
  Starts starts;
  StartingState& defaults = starts.defaults;
  for (const TlaVariable& variable : entity.variables)
    defaults.values.push_back(default_values(context, lifecycle, variable, record));
  std::unordered_map<std::string_view, size_t> by_column;
  for (size_t i = 0; i < entity.variables.size(); ++i) by_column.emplace(entity.variables[i].column, i);
  const EntityStatements& statements = context.index.statements(entity.entity);

  // The variables the creator's comparisons constrain start with any values
  // they allow, or with a value its sets(...) give them.
  // `present`: the variables some effect sets present, with the values the
  // other effects give them.
  auto keep = [&](UseCaseKey creator, StartingState state, const std::vector<bool>& set,
                  const std::vector<std::optional<std::vector<std::string>>>& present) {
    for (size_t i = 0; i < set.size(); ++i)
      if (present[i])
        state.given.push_back({entity.variables[i].name, *present[i], true});
      else if (set[i])
        state.given.push_back({entity.variables[i].name, state.values[i], false});
    const TlaConstrainedStep constrained(entity, state.constraints, state.given);
    for (const TlaVariable* variable : constrained.variables())
      state.values[static_cast<size_t>(variable - entity.variables.data())] = any_values(*variable, record);
    if (state.constraints.empty()) state.given.clear();
    starts.created.emplace_back(creator, std::move(state));
  };
  for (const EntityAccess& access : entity_accesses(context.model, entity.entity)) {
    if (access.kind != StepKind::Create) continue;
    // The creator's effects and those of the events it raises, in table order.
    std::vector<NodeId> sources{NodeId(access.usecase)};
    std::unordered_set<EventKey> raised_events;
    auto raised = context.index.raised.find(access.usecase);
    if (raised != context.index.raised.end())
      for (EventKey event : raised->second) {
        sources.push_back(NodeId(event));
        raised_events.insert(event);
      }
    std::vector<const SetEffect*> sets;
    std::vector<const ComparisonEffect*> comparisons;
    for (NodeId source : sources) {
      const std::vector<const SetEffect*>& s = effects_of(statements.set_effects_by_source, source);
      sets.insert(sets.end(), s.begin(), s.end());
      const std::vector<const ComparisonEffect*>& c = effects_of(statements.comparison_effects_by_source, source);
      comparisons.insert(comparisons.end(), c.begin(), c.end());
    }
    std::sort(sets.begin(), sets.end(), std::less<const SetEffect*>());
    sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
    std::sort(comparisons.begin(), comparisons.end(), std::less<const ComparisonEffect*>());
    comparisons.erase(std::unique(comparisons.begin(), comparisons.end()), comparisons.end());

    // The values each effect gives, per variable; a variable no effect sets
    // keeps its defaults.
    // A creator that sets a column to two values may leave either.
    std::vector<bool> several(defaults.values.size(), false);
    auto apply = [&](StartingState& state, std::vector<bool>& set, size_t at, std::vector<std::string> values) {
      std::vector<std::string>& into = state.values[at];
      if (!set[at]) into.clear();
      for (std::string& value : values)
        if (std::find(into.begin(), into.end(), value) == into.end()) {
          if (set[at]) several[at] = true;
          into.push_back(std::move(value));
        }
      set[at] = true;
    };
    StartingState state = defaults;
    std::vector<bool> set(defaults.values.size(), false);
    std::vector<std::optional<std::vector<std::string>>> present(defaults.values.size());
    std::vector<std::vector<std::string>> outright(defaults.values.size());
    for (size_t i = 0; i < entity.variables.size(); ++i)
      state.values[i] = fired_values(column_transitions(context, lifecycle, entity.variables[i]), raised_events,
                                     state.values[i]);
    for (const SetEffect* effect : sets) {
      auto at = by_column.find(effect->column);
      if (at == by_column.end()) continue;
      const TlaVariable& variable = entity.variables[at->second];
      std::optional<std::string> value = tla_effect_value(variable, effect->value);
      if (!value && std::holds_alternative<EffectValue::Present>(effect->value.value) && variable.valued) {
        // Any value but null.
        std::vector<std::string> values = any_values(variable, record);
        values.erase(std::remove(values.begin(), values.end(), variable.null_value), values.end());
        apply(state, set, at->second, std::move(values));
        present[at->second].emplace();
        continue;
      }
      if (!value) context.warnings.push_back(tla_any_value_warning(entity.entity_id, *effect, variable));
      std::vector<std::string> values =
          value ? std::vector<std::string>{std::move(*value)} : any_values(variable, record);
      outright[at->second].insert(outright[at->second].end(), values.begin(), values.end());
      apply(state, set, at->second, std::move(values));
    }
    for (size_t i = 0; i < present.size(); ++i)
      if (present[i]) *present[i] = outright[i];
    // The set effects, the comparisons aside: the values the comparisons
    // constrain may end as one of these instead.
    std::vector<bool> given = set;
    for (const ComparisonEffect* effect : comparisons) {
      auto at = by_column.find("__cmp:" + comparison_key_text(effect->proposition));
      if (at == by_column.end()) {
        state.constraints.push_back({&effect->proposition, effect->value});
        continue;
      }
      apply(state, set, at->second, {effect->value ? "TRUE" : "FALSE"});
    }
    for (size_t i = 0; i < state.values.size(); ++i)
      if (several[i])
        context.warnings.push_back(fmt::format("{}: {} may start as any of {{{}}}: {} sets it to each of them",
                                               entity.entity_id, tla_column_words(entity, entity.variables[i]),
                                               fmt::join(state.values[i], ", "),
                                               context.model.usecases.get(access.usecase).id));
    keep(access.usecase, std::move(state), given, present);
  }
  return starts;
}

// The Init entries: a value where every starting state agrees, else the set
// of values, and for two or more such variables their combinations. An
// integer that may start anywhere in some state takes any value of IntRange
// in all, apart from the combinations. Where creators drive comparisons,
// the combinations are those of each state with the values its
// comparisons allow.
void write_entity_init(const TlaBuildContext& context, const std::vector<StartingState>& states,
                       const EntityRecord& record, TlaEntity& entity) {
  std::vector<size_t> differing;
  for (size_t i = 0; i < entity.variables.size(); ++i) {
    const TlaVariable& variable = entity.variables[i];
    std::vector<std::string> values;
    std::unordered_set<std::string_view> seen;
    for (const StartingState& state : states)
      for (const std::string& value : state.values[i])
        if (seen.insert(value).second) values.push_back(value);
    // A variable some state leaves open takes any value of its domain.
    const std::vector<std::string> any = any_values(variable, record);
    // For an integer: the marker, with null or not.
    const size_t needed = variable.kind == TlaVarKind::Int ? 1 : any.size();
    const bool open = std::any_of(states.begin(), states.end(), [&](const StartingState& state) {
      return std::all_of(any.begin(), any.begin() + static_cast<long>(needed), [&](const std::string& value) {
        return std::find(state.values[i].begin(), state.values[i].end(), value) != state.values[i].end();
      });
    });
    TlaInit init{variable.name, values.front(), values.size() > 1};
    if (open) {
      // The integer's marker stands for all of IntRange; the other values
      // some state holds are all of them already.
      init.member = true;
      init.value = variable.kind == TlaVarKind::Int ? value_set(variable, values)
                                                    : fmt::format("{{{}}}", fmt::join(values, ", "));
      if (context.multi_instance) init.value = fmt::format("[{} -> {}]", entity.id_set, init.value);
    } else if (init.member) {
      differing.push_back(i);
      init.value = fmt::format("{{{}}}", fmt::join(values, ", "));
      if (context.multi_instance) init.value = fmt::format("[{} -> {}]", entity.id_set, init.value);
    } else if (context.multi_instance) {
      init.value = fmt::format("[{} \\in {} |-> {}]", entity.binder, entity.id_set, init.value);
    }
    entity.init.push_back(std::move(init));
  }
  const bool driven = std::any_of(states.begin(), states.end(),
                                  [](const StartingState& state) { return !state.constraints.empty(); });
  if (differing.size() < 2 && !driven) return;
  std::vector<std::string> terms;
  for (size_t i : differing)
    terms.push_back(context.multi_instance ? fmt::format("{}[{}]", entity.variables[i].name, entity.binder)
                                           : entity.variables[i].name);
  const bool single_values = !driven && std::all_of(states.begin(), states.end(), [&](const StartingState& state) {
    return std::all_of(differing.begin(), differing.end(), [&](size_t i) { return state.values[i].size() == 1; });
  });
  std::vector<std::string> options;
  std::unordered_set<std::string> seen;
  for (const StartingState& state : states) {
    std::vector<std::string> parts;
    for (size_t k = 0; k < differing.size(); ++k) {
      const std::vector<std::string>& values = state.values[differing[k]];
      if (single_values)
        parts.push_back(values.front());
      else if (values.size() == 1)
        parts.push_back(fmt::format("{} = {}", terms[k], values.front()));
      else
        parts.push_back(fmt::format("{} \\in {{{}}}", terms[k], fmt::join(values, ", ")));
    }
    if (!state.constraints.empty())
      parts.push_back(fmt::format("({})", TlaConstrainedStep(entity, state.constraints, state.given)
                                              .init_condition(context.multi_instance, entity.binder)));
    std::string option = single_values ? fmt::format("<<{}>>", fmt::join(parts, ", "))
                         : parts.empty() ? "TRUE"
                                         : fmt::format("({})", fmt::join(parts, " /\\ "));
    if (seen.insert(option).second) options.push_back(std::move(option));
  }
  // The combinations as tuples where each state gives one value per
  // variable; as alternatives where a state allows several.
  std::string joint = single_values
                          ? fmt::format("<<{}>> \\in {{{}}}", fmt::join(terms, ", "), fmt::join(options, ", "))
                          : fmt::format("{}", fmt::join(options, " \\/ "));
  if (context.multi_instance) joint = fmt::format("\\A {} \\in {}: {}", entity.binder, entity.id_set, joint);
  entity.init_joint = std::move(joint);
}

// The nullable Enum and Bool columns without a default (or null by
// default) that some row starts null in: one there from the start, where
// nothing creates the entity, else one a use case makes.
std::vector<std::string> columns_starting_null(const TlaEntity& entity, const EntityRecord& record,
                                               const Starts& starts) {
  std::vector<std::string> columns;
  for (size_t i = 0; i < entity.variables.size(); ++i) {
    const TlaVariable& variable = entity.variables[i];
    const ColumnDef* column = find_column(record, variable.column);
    if (!column || !column->is_nullable || variable.null_value.empty() ||
        (column->column_type.kind != ColumnTypeKind::Enum && column->column_type.kind != ColumnTypeKind::Bool) ||
        (column->default_val && !equal_ignoring_ascii_case(*column->default_val, "null")))
      continue;
    const auto null_in = [&](const StartingState& state) {
      return std::find(state.values[i].begin(), state.values[i].end(), variable.null_value) != state.values[i].end();
    };
    const bool starts_null = entity.created ? std::any_of(starts.created.begin(), starts.created.end(),
                                                          [&](const auto& made) { return null_in(made.second); })
                                            : null_in(starts.defaults);
    if (starts_null) columns.push_back(variable.column);
  }
  return columns;
}

// An instance not made yet: one value per variable, which nothing reads
// (every rule and step is of the instances made), and `made` false.
StartingState unmade(const StartingState& defaults) {
  StartingState state;
  for (const std::vector<std::string>& values : defaults.values)
    state.values.push_back({values.front() == kAnyInteger || values.front() == kClockNow ? "0" : values.front()});
  return state;
}

// The defaults of an instance that exists from the start, when the clock
// stands at 0.
StartingState at_the_start(StartingState defaults) {
  for (std::vector<std::string>& values : defaults.values)
    std::replace(values.begin(), values.end(), std::string(kClockNow), std::string("0"));
  return defaults;
}

// A step of a use case on one row of the entity, `{Entity}_{verb}_{UseCase}`.
TlaAction row_action(const TlaBuildContext& context, const TlaEntity& entity, UseCaseKey usecase,
                     std::string_view verb, std::string_view done) {
  const std::string& id = context.model.usecases.get(usecase).id;
  TlaAction action;
  action.name = context.names.claim(sanitize_tla_ident(fmt::format("{}_{}_{}", entity.entity_id, verb, id)));
  action.comment = fmt::format("{} by usecase {}", done, id);
  if (context.multi_instance) action.binders.push_back(TlaBinder{entity.binder, entity.id_set});
  action.usecase = usecase;
  action.runs.push_back(usecase);
  return action;
}

}  // namespace

std::string tla_creation_order_guard(std::string_view binder, std::string_view made) {
  return fmt::format("IF {0} = 1 THEN TRUE ELSE {1}[{0} - 1]", binder, made);
}

std::vector<std::string> tla_free_slot_guards(const TlaEntity& entity, bool multi_instance) {
  const std::string unmade = "~" + *tla_made_term(entity, multi_instance);
  std::vector<std::string> guards{entity.live.empty() ? unmade : fmt::format("({} \\/ ~{})", unmade, entity.live)};
  if (multi_instance) guards.push_back(tla_creation_order_guard(entity.binder, *entity.made));
  return guards;
}

std::string tla_slot_taken(const TlaEntity& entity, bool multi_instance, std::string_view row) {
  const std::string made = *tla_made_term(entity, multi_instance, row);
  const std::string live = tla_live_term(entity, multi_instance, row);
  return live.empty() ? made : fmt::format("({} /\\ {})", made, live);
}

namespace {

// The step of a creator: an instance not made yet becomes the state the
// creator makes, at the clock as it stands. Instances are alike, so each is
// made after the one before it.
TlaAction creation_action(const TlaBuildContext& context, const TlaEntity& entity, UseCaseKey creator,
                          const StartingState& state) {
  const bool multi = context.multi_instance;
  TlaAction action = row_action(context, entity, creator, "create", "created");
  for (TlaBinder& binder : action.binders) binder.makes_only = true;
  action.guards = tla_free_slot_guards(entity, multi);
  const TlaConstrainedStep constrained(entity, state.constraints, state.given);
  const std::vector<const TlaVariable*>& compared = constrained.variables();
  for (size_t i = 0; i < entity.variables.size(); ++i) {
    const TlaVariable& variable = entity.variables[i];
    if (std::find(compared.begin(), compared.end(), &variable) != compared.end()) continue;
    const std::vector<std::string>& values = variable.name == *entity.made ? std::vector<std::string>{"TRUE"}
                                                                            : state.values[i];
    const bool any = std::find(values.begin(), values.end(), kAnyInteger) != values.end();
    if (values.size() == 1 && !any)
      action.updates.push_back(tla_update(multi, variable.name, entity.binder, values.front()));
    else
      action.updates.push_back(tla_update_choice(multi, variable.name, entity.binder,
                                                 any ? value_set(variable, values)
                                                     : fmt::format("{{{}}}", fmt::join(values, ", "))));
  }
  if (!constrained.empty()) {
    action.updates.push_back(constrained.update(multi, entity.binder));
    constrained.warn_either(entity.entity_id, action.name, context.warnings);
  }
  action.creates = true;
  return action;
}

// The step of a use case that deletes the entity: a made instance is gone,
// and its slot holds what an instance not made yet holds, so that a row
// made there again is a new row and a deleted one leaves no trace.
TlaAction deletion_action(const TlaBuildContext& context, const TlaEntity& entity, UseCaseKey deleter) {
  const bool multi = context.multi_instance;
  TlaAction action = row_action(context, entity, deleter, "delete", "deleted");
  action.guards.push_back(*tla_made_term(entity, multi));
  action.asks.push_back(entity.entity);
  for (size_t i = 0; i < entity.variables.size(); ++i)
    action.updates.push_back(tla_update(multi, entity.variables[i].name, entity.binder, entity.unmade[i]));
  action.deletes = true;
  return action;
}

class RuleDefinitions {
 public:
  // The statements are kept as pointers into the model's tables.
  template <class Rule>
  static RuleRef ref(RuleTable table, const std::vector<Rule>& rules, const Rule* rule) {
    return {table, static_cast<uint32_t>(rule - rules.data())};
  }

  RuleDefinitions(const TlaBuildContext& context, TlaEntity& entity, const EntityTerms& terms)
      : context_(context), entity_(entity), terms_(terms) {}

  void add_all() {
    const EntityStatements& statements = context_.index.statements(entity_.entity);
    const Model& model = context_.model;
    size_t n = 0;
    for (const InvariantRule* rule : statements.invariants) invariant(*rule, n++);
    n = 0;
    for (const EntityRule* rule : statements.forbidden) {
      Result<std::string> body = conjunction(rule->condition);
      if (body) *body = fmt::format("~({})", *body);
      add(ref(RuleTable::Forbidden, model.forbidden_rules, rule), "Forbidden", "forbidden", n++, std::move(body),
          rule->condition);
    }
    n = 0;
    for (const EntityRule* rule : statements.required)
      add(ref(RuleTable::Required, model.required_rules, rule), "Required", "required", n++,
          conjunction(rule->condition), rule->condition);
    n = 0;
    for (const EntityRule* rule : statements.exclusive)
      add(ref(RuleTable::Exclusive, model.exclusive_rules, rule), "Exclusive", "exclusive", n++, exclusive(*rule),
          rule->condition);
  }

 private:
  Result<std::string> conjunction(const EntityCondition& condition) const {
    return tla_condition_conjunction(condition.atoms, condition.comparisons, terms_, context_.axes, entity_.entity);
  }

  void invariant(const InvariantRule& rule, size_t n) {
    Result<std::string> then =
        tla_condition_conjunction(rule.then_atoms, rule.then_comparisons, terms_, context_.axes, entity_.entity);
    Result<std::string> body = then;
    if (!rule.when_atoms.empty() || !rule.when_comparisons.empty()) {
      Result<std::string> when =
          tla_condition_conjunction(rule.when_atoms, rule.when_comparisons, terms_, context_.axes, entity_.entity);
      if (!when)
        body = std::move(when).error();
      else if (then)
        body = fmt::format("({}) => ({})", *when, *then);
    }
    std::vector<int64_t> literals;
    collect_int_literals(rule.when_atoms, rule.when_comparisons, literals);
    collect_int_literals(rule.then_atoms, rule.then_comparisons, literals);
    finish(ref(RuleTable::Invariant, context_.model.invariant_rules, &rule), "Inv", "invariant", n, std::move(body),
           literals);
  }

  Result<std::string> exclusive(const EntityRule& rule) const {
    std::vector<std::string> atoms;
    for (const ValueAtom& atom : rule.condition.atoms) {
      Result<std::string> text = tla_equality_atom(atom.column, atom.value, terms_);
      if (!text) return std::move(text).error();
      atoms.push_back(std::move(*text));
    }
    for (const ComparisonProposition& comparison : rule.condition.comparisons) {
      Result<std::string> text = tla_comparison_atom(comparison, terms_, context_.axes, entity_.entity);
      if (!text) return std::move(text).error();
      atoms.push_back(std::move(*text));
    }
    if (atoms.size() < 2) return Error(std::string(kTooFewExclusive));
    std::vector<std::string> pairs;
    for (size_t i = 0; i < atoms.size(); ++i)
      for (size_t j = i + 1; j < atoms.size(); ++j)
        pairs.push_back(fmt::format("~( ({}) /\\ ({}) )", atoms[i], atoms[j]));
    return fmt::format("{}", fmt::join(pairs, " /\\ "));
  }

  void add(RuleRef rule, std::string_view prefix, std::string_view word, size_t n, Result<std::string> body,
           const EntityCondition& condition) {
    std::vector<int64_t> literals;
    collect_int_literals(condition.atoms, condition.comparisons, literals);
    finish(rule, prefix, word, n, std::move(body), literals);
  }

  void finish(RuleRef rule, std::string_view prefix, std::string_view word, size_t n, Result<std::string> body,
              const std::vector<int64_t>& literals) {
    if (!body) {
      push_tla_fatal(context_.warnings, TlaFatal::ConstraintUnexported,
                     fmt::format("{}: {} not exported: {}: {}", entity_.entity_id, word, context_.rule_words(rule),
                                 body.error().message()),
                     word == "exclusive" && body.error().message() == kTooFewExclusive
                         ? "give the exclusive rule two conditions or more"
                         : kTlaConditionHint);
      return;
    }
    TlaDefinition definition;
    definition.name = context_.names.claim(sanitize_tla_ident(fmt::format("{}_{}_{}", prefix, entity_.entity_id, n)));
    definition.body = tla_forall_instances(context_.multi_instance, entity_, *body);
    definition.rule = rule;
    warn_out_of_range(context_.warnings, context_.rule_words(rule), literals);
    entity_.definitions.push_back(std::move(definition));
  }

  const TlaBuildContext& context_;
  TlaEntity& entity_;
  const EntityTerms& terms_;
};

}  // namespace

std::optional<TlaEntity> tla_entity_definitions(const TlaBuildContext& context, const EntityLifecycle& lifecycle,
                                                const std::string& binder) {
  const EntityRecord& record = context.model.entities.get(lifecycle.entity);
  const std::string stem = sanitize_tla_ident(record.id);
  std::vector<TlaVariable> variables = entity_variables(context, lifecycle, record, lifecycle.entity, stem);
  // An entity some use case creates: each instance exists once made, by a
  // step of its creator. One some use case deletes exists until deleted.
  const std::vector<EntityAccess> accesses = entity_accesses(context.model, lifecycle.entity);
  auto any_access = [&](StepKind kind) {
    return std::any_of(accesses.begin(), accesses.end(), [&](const EntityAccess& a) { return a.kind == kind; });
  };
  const bool created = any_access(StepKind::Create);
  // Deleted by a use case, or with a row it belongs to.
  const bool deletable = context.index.deleted.count(lifecycle.entity) != 0;
  // Rows made and deleted for ever are steps the module must see where it
  // checks runs, even of an entity no rule reads; so are the deletions of
  // rows others are deleted with.
  const bool cascades = std::any_of(context.index.cascades.begin(), context.index.cascades.end(),
                                    [&](const TlaCascade& cascade) { return cascade.owner == lifecycle.entity; });
  // A quantifier ranges over the rows of E, which needs no column: the rows
  // made and not deleted, or, where nothing makes or deletes them, the rows
  // there from the start, which never change; the rule then reads only the
  // relation. So does a rule's `.along(...)` path through E.
  const bool counted = context.index.on_paths.count(lifecycle.entity) ||
                       std::any_of(context.model.quantified_constraints.begin(),
                                   context.model.quantified_constraints.end(), [&](const QuantifiedConstraint& q) {
                                     return q.to_entity == lifecycle.entity || q.from_entity == lifecycle.entity;
                                   });
  // Rows held for the guards of runs need only their made flags.
  const bool owner = context.index.held_for_guards.count(lifecycle.entity) != 0;
  if (variables.empty() && !(created && deletable && tla_checks_runs(context.model)) && !(deletable && cascades) &&
      !counted && !owner)
    return std::nullopt;

  TlaEntity entity;
  entity.entity_id = record.id;
  entity.binder = binder;
  entity.entity = lifecycle.entity;
  entity.deletable = deletable;
  entity.created = created;
  if (context.multi_instance) entity.id_set = context.names.claim(stem + "_Ids");
  entity.one_row = context.multi_instance && !context.rule_spans_entities && !context.related.count(lifecycle.entity) &&
                   !context.index.second_row.count(lifecycle.entity);
  if (created || entity.deletable)
    variables.push_back({stem + "_made", std::string(kMadeColumn), "BOOLEAN", TlaVarKind::Bool});
  for (TlaVariable& variable : variables) variable.name = context.names.claim(variable.name);
  if (!variables.empty() && variables.back().column == kMadeColumn) entity.made = variables.back().name;
  entity.variables = std::move(variables);

  Starts starts = starting_states(context, lifecycle, entity, record);
  entity.starts_null = columns_starting_null(entity, record, starts);
  const StartingState not_made = entity.made ? unmade(starts.defaults) : StartingState{};
  for (size_t i = 0; entity.made && i < entity.variables.size(); ++i)
    entity.unmade.push_back(entity.variables[i].name == *entity.made ? "FALSE" : not_made.values[i].front());
  if (created) {
    write_entity_init(context, {not_made}, record, entity);
  } else {
    // Deleted but never created: every instance exists from the start.
    StartingState start = at_the_start(std::move(starts.defaults));
    if (entity.made) start.values.back() = {"TRUE"};
    write_entity_init(context, {start}, record, entity);
  }

  EntityTerms terms;
  for (const TlaVariable& variable : entity.variables)
    terms.emplace(
        variable.column,
        tla_term(variable, context.multi_instance ? fmt::format("{}[{}]", variable.name, binder) : variable.name));

  entity.actions = tla_transition_actions(context, lifecycle, entity);
  if (entity.made)
    for (TlaAction& action : entity.actions) {
      action.guards.insert(action.guards.begin(), *tla_made_term(entity, context.multi_instance));
      action.asks.push_back(entity.entity);
    }
  for (const auto& [creator, state] : starts.created)
    entity.actions.push_back(creation_action(context, entity, creator, state));
  std::vector<UseCaseKey> deleters;
  for (const EntityAccess& access : accesses)
    if (access.kind == StepKind::Delete &&
        std::find(deleters.begin(), deleters.end(), access.usecase) == deleters.end())
      deleters.push_back(access.usecase);
  for (UseCaseKey deleter : deleters) entity.actions.push_back(deletion_action(context, entity, deleter));
  tla_warn_comparison_approximations(entity, context.index.statements(entity.entity).comparison_effects,
                                     context.warnings);
  RuleDefinitions(context, entity, terms).add_all();
  return entity;
}

}  // namespace trovlet
