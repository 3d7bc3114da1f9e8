#include "emit/tla/tla_changes.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "core/state/transition_steps.h"
#include "emit/tla/tla_compare.h"
#include "emit/tla/tla_conditions.h"

namespace trovlet {

namespace {

const std::vector<UseCaseKey>& raisers_of(const TlaIndex& index, EventKey event) {
  static const std::vector<UseCaseKey> kNone;
  auto found = index.raisers.find(event);
  return found == index.raisers.end() ? kNone : found->second;
}

std::string usecase_source(const Model& model, UseCaseKey usecase) {
  return fmt::format("usecase {}", model.usecases.get(usecase).id);
}

// The use cases an effect stated by `actor` is made by: the use case
// itself, or each raiser of the event. An event nobody raises makes no
// change of the model.
std::vector<UseCaseKey> makers(const TlaIndex& index, NodeId actor) {
  if (std::optional<UseCaseKey> usecase = actor.as<NodeKind::UseCase>()) return {*usecase};
  if (std::optional<EventKey> event = actor.as<NodeKind::Event>()) return raisers_of(index, *event);
  return {};
}

std::unordered_set<UseCaseKey> sets_applying(const TlaIndex& index, EntityKey entity,
                                             const std::vector<EntityAccess>& accesses) {
  std::unordered_set<UseCaseKey> applying;
  for (const EntityAccess& access : accesses) applying.insert(access.usecase);
  for (const StateTransition* transition : index.statements(entity).transitions)
    for (UseCaseKey raiser : raisers_of(index, transition->event)) applying.insert(raiser);
  return applying;
}

}  // namespace

std::unordered_set<UseCaseKey> tla_sets_applying(const Model& model, const TlaIndex& index, EntityKey entity) {
  return sets_applying(index, entity, entity_accesses(model, entity));
}

std::vector<TlaChange> tla_model_changes(const Model& model, const TlaIndex& index) {
  std::vector<TlaChange> changes;
  for (auto [key, record] : model.entities) {
    const EntityStatements& statements = index.statements(key);
    const std::vector<EntityAccess> accesses = entity_accesses(model, key);
    const std::unordered_set<UseCaseKey> applying = sets_applying(index, key, accesses);
    std::unordered_set<UseCaseKey> creators, updaters;
    for (const EntityAccess& access : accesses)
      (access.kind == StepKind::Create ? creators : updaters).insert(access.usecase);
    auto at_creation = [&](UseCaseKey usecase) { return creators.count(usecase) != 0 && !updaters.count(usecase); };
    for (const SetEffect* effect : statements.set_effects)
      for (UseCaseKey maker : makers(index, effect->actor)) {
        if (!applying.count(maker)) continue;
        TlaChange change{TlaChangeKind::Set, key,   usecase_source(model, maker), {effect->column}, {},
                         false,              at_creation(maker)};
        if (std::holds_alternative<EffectValue::Present>(effect->value.value))
          change.many = true;
        else
          change.values.push_back(tla_string_literal(effect->value));
        changes.push_back(std::move(change));
      }
    for (const ComparisonEffect* effect : statements.comparison_effects)
      for (UseCaseKey maker : makers(index, effect->actor))
        changes.push_back({TlaChangeKind::Compare, key, usecase_source(model, maker),
                           tla_compared_columns(effect->proposition), {}, true, at_creation(maker)});
    for (const StateTransition* transition : statements.transitions)
      for (UseCaseKey raiser : raisers_of(index, transition->event))
        changes.push_back({TlaChangeKind::Transition, key, usecase_source(model, raiser), {transition->column},
                           {transition->from, transition->to}, false, at_creation(raiser)});
    for (const EntityAccess& access : accesses) {
      if (access.kind == StepKind::Update) continue;
      changes.push_back({access.kind == StepKind::Create ? TlaChangeKind::Create : TlaChangeKind::Delete, key,
                         usecase_source(model, access.usecase), {}, {}, false, false});
    }
  }
  return changes;
}

std::optional<TlaUnseenChange> tla_unseen_change(const Model& model, const std::vector<TlaChange>& changes,
                                             const std::vector<TlaEntity>& entities) {
  std::map<std::pair<EntityKey, std::string_view>, TlaVarKind> held;
  for (const TlaEntity& entity : entities)
    for (const TlaVariable& variable : entity.variables)
      if (variable.kind != TlaVarKind::Proposition)
        // A nullable column held with its values is held like an Enum.
        held.emplace(std::pair<EntityKey, std::string_view>(entity.entity, variable.column),
                     variable.kind == TlaVarKind::Nullable && variable.valued ? TlaVarKind::Enum : variable.kind);
  // Per column, the values changes give it that the module cannot tell
  // apart: every value of a column it holds no variable for, and every
  // value but null of one it holds only as null or present.
  struct Unseen {
    std::set<std::string_view> values;
    bool many = false;
  };
  std::map<std::pair<EntityKey, std::string_view>, Unseen> unseen;
  static constexpr std::string_view kNull = "\"null\"";
  // The use cases every run of which the module sees: on some entity each
  // way the run may go makes or deletes a row, or moves a column the module
  // holds to another state. A use case that makes a row and also updates
  // one, or deletes one and also sets it, may run either way.
  struct Part {
    bool creates = false, deletes = false, effects = false, unheld = false;
    std::set<std::string_view> set_columns;
    std::map<std::string_view, bool> moves;  // per column moved: every transition leaves its state
  };
  std::map<std::pair<std::string_view, EntityKey>, Part> parts;
  for (const TlaChange& change : changes) {
    Part& part = parts[{change.source, change.entity}];
    switch (change.kind) {
      case TlaChangeKind::Create: part.creates = true; break;
      case TlaChangeKind::Delete: part.deletes = true; break;
      case TlaChangeKind::Transition: {
        if (change.at_creation) break;  // taken in the step that makes the row
        if (!held.count({change.entity, change.columns.front()})) {
          part.unheld = true;
          break;
        }
        auto [it, fresh] = part.moves.try_emplace(change.columns.front(), true);
        it->second &= change.values.size() == 2 && change.values[0] != change.values[1];
        break;
      }
      case TlaChangeKind::Set:
      case TlaChangeKind::Compare:
        if (change.at_creation) break;
        part.effects = true;
        if (change.kind == TlaChangeKind::Set) part.set_columns.insert(change.columns.begin(), change.columns.end());
        break;
    }
  }
  std::set<std::string_view> seen_runs;
  for (const auto& entry : parts) {
    const Part& part = entry.second;
    const EntityKey entity = entry.first.second;
    const bool exported = std::any_of(entities.begin(), entities.end(),
                                      [&](const TlaEntity& exported_entity) { return exported_entity.entity == entity; });
    if (!exported) continue;
    bool seen = false;
    if (!part.moves.empty() || part.unheld) {
      // Its transitions move every column they move together; its effects
      // ride on them, unless it also sets a column they move, which is a
      // step of its own.
      const bool beside = std::any_of(part.moves.begin(), part.moves.end(),
                                      [&](const auto& moved) { return part.set_columns.count(moved.first) != 0; });
      seen = !part.unheld && !beside &&
             std::any_of(part.moves.begin(), part.moves.end(), [](const auto& moved) { return moved.second; });
    } else {
      seen = (part.creates || part.deletes) && !part.effects;
    }
    if (seen) seen_runs.insert(entry.first.first);
  }
  for (const TlaChange& change : changes) {
    if (change.kind == TlaChangeKind::Create || change.kind == TlaChangeKind::Delete) continue;
    // What a run the module sees changes besides rides on its step.
    if (seen_runs.count(change.source)) continue;
    if (change.at_creation) continue;
    for (const std::string& column : change.columns) {
      auto variable = held.find({change.entity, column});
      const std::optional<TlaVarKind> kind =
          variable == held.end() ? std::nullopt : std::optional<TlaVarKind>(variable->second);
      Unseen& values = unseen[{change.entity, column}];
      if (change.kind == TlaChangeKind::Compare) {
        // A comparison effect moves the variables of its columns where they
        // are integers, Bools or Enums; a proposition stands for the
        // comparison, not for the columns it moves.
        if (kind && (*kind == TlaVarKind::Int || *kind == TlaVarKind::Bool || *kind == TlaVarKind::Enum ||
                     *kind == TlaVarKind::Status))
          continue;
        values.many = true;
      } else if (!kind) {
        values.many |= change.many;
        values.values.insert(change.values.begin(), change.values.end());
      } else if (*kind == TlaVarKind::Nullable) {
        // `present` is a value present to the module as to the state
        // analysis; two values present it cannot tell apart.
        for (const std::string& value : change.values)
          if (value != kNull) values.values.insert(value);
        if (change.many) values.values.insert("\"present\"");
      } else {
        continue;
      }
      if (values.many || values.values.size() > 1)
        return TlaUnseenChange{
            fmt::format("{} changes {}.{}, which the module holds no value of, so a run that keeps changing it is "
                        "not among its runs",
                        change.source, model.entities.get(change.entity).id, column),
            fmt::format("give {} values the module holds (compare it with a number, a date or a string column, or "
                        "set it to a value), or state the property with `always`",
                        column)};
    }
  }
  return std::nullopt;
}

}  // namespace trovlet
