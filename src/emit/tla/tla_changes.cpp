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
  std::map<EntityKey, std::pair<const TlaChange*, const TlaChange*>> creates_deletes;
  static constexpr std::string_view kNull = "\"null\"";
  for (const TlaChange& change : changes) {
    if (change.kind == TlaChangeKind::Create || change.kind == TlaChangeKind::Delete) {
      auto& [create, remove] = creates_deletes[change.entity];
      (change.kind == TlaChangeKind::Create ? create : remove) = &change;
      if (create && remove)
        return TlaUnseenChange{
            fmt::format("{} creates {} and {} deletes it, which the module does not hold (an instance, once made, "
                        "stays for good), so a run that keeps creating and deleting one is not among its runs",
                        create->source, model.entities.get(change.entity).id, remove->source),
            fmt::format("drop the `deletes` of {}, or state the property with `always`",
                        model.entities.get(change.entity).id)};
      continue;
    }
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
  // The columns each use case's transitions must move together.
  std::map<std::string_view, std::set<std::pair<EntityKey, std::string_view>>> moved;
  for (const TlaChange& change : changes) {
    if (change.kind != TlaChangeKind::Transition || change.at_creation) continue;
    std::set<std::pair<EntityKey, std::string_view>>& columns = moved[change.source];
    columns.emplace(change.entity, change.columns.front());
    if (columns.size() < 2) continue;
    std::vector<std::string> named;
    for (const auto& [entity, column] : columns)
      named.push_back(fmt::format("{}.{}", model.entities.get(entity).id, column));
    return TlaUnseenChange{
        fmt::format("{} moves {} in one step, which the module takes as separate steps, so a run where one of them "
                    "cannot move, and the use case cannot run, is not among its runs",
                    change.source, fmt::join(named, " and ")),
        "let each use case move one lifecycle (raise the second event from a use case of its own), or state the "
        "property with `always`"};
  }
  return std::nullopt;
}

}  // namespace trovlet
