#include "emit/tla/tla_after.h"

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

#include "emit/tla/tla_actions.h"
#include "emit/tla/tla_conditions.h"
#include "emit/tla/tla_temporal.h"
#include "emit/tla/tla_warnings.h"

namespace trovlet {

namespace {

struct FoundVariable {
  const TlaEntity* entity = nullptr;
  const TlaVariable* variable = nullptr;
};

class AfterAssertMapper {
 public:
  AfterAssertMapper(const TlaBuildContext& context, const std::vector<TlaEntity>& entities) : context_(context) {
    for (const TlaEntity& entity : entities) {
      entities_.push_back(&entity);
      by_key_.emplace(entity.entity, &entity);
      for (const TlaAction& action : entity.actions) actions_by_name_.emplace(action.name, &action);
    }
  }

  // The property of one after-assertion, or none when it does not map.
  std::optional<std::string> formula(const AfterAssertion& assertion) {
    auto raised = context_.index.raised.find(assertion.usecase);
    std::set<EventKey> events;
    if (raised != context_.index.raised.end()) events.insert(raised->second.begin(), raised->second.end());
    // Entries by the list of actions they are about, in byte order of the
    // list: first the asserted entity's own steps, then the steps of the use
    // case that move only other entities (keyed by the asserted entity), after
    // which the assertion must hold as well.
    std::map<std::pair<const TlaEntity*, std::vector<std::string>>, std::vector<std::string>> entries;
    bool mapped = true;
    for (const ConditionAtom& atom : assertion.condition) {
      std::optional<MappedAtom> found = map_atom(atom, events, assertion.usecase);
      if (!found) {
        mapped = false;
        continue;
      }
      entries[{nullptr, std::move(found->actions)}].push_back(found->expected);
      std::vector<std::string> others;
      for (const TlaEntity* entity : entities_)
        if (entity != found->entity)
          for (std::string& name : matched_actions(*entity, events, assertion.usecase)) others.push_back(std::move(name));
      if (!others.empty()) entries[{found->entity, sorted_names(std::move(others))}].push_back(found->expected);
    }
    if (!mapped || assertion.condition.empty()) return std::nullopt;
    std::vector<std::string> texts;
    for (auto& [key, expected] : entries) {
      std::sort(expected.begin(), expected.end());
      expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
      const std::string then = grouped(expected, " /\\ ");
      texts.push_back(key.first ? other_entry_text(key.second, *key.first, then) : entry_text(key.second, then));
    }
    // Each entry an implication of its own: => binds looser than /\\.
    if (texts.size() > 1)
      for (std::string& text : texts) text = "(" + text + ")";
    return fmt::format("[][{}]_vars", fmt::join(texts, " /\\ "));
  }

 private:
  // "(when) => (then)". In the multi-instance form an action stands for a
  // step of some instance: the entry names that instance through the
  // action's own conjuncts, so that the expected values index it.
  std::string entry_text(const std::vector<std::string>& actions, const std::string& then) const {
    if (!context_.multi_instance) return fmt::format("({}) => ({})", grouped(actions, " \\/ "), then);
    std::vector<std::string> bodies;
    const TlaAction* first = nullptr;
    for (const std::string& name : actions) {
      const TlaAction* action = actions_by_name_.at(name);
      if (!first) first = action;
      std::vector<std::string> conjuncts = action->guards;
      conjuncts.insert(conjuncts.end(), action->updates.begin(), action->updates.end());
      bodies.push_back(fmt::format("({})", fmt::join(conjuncts, " /\\ ")));
    }
    return fmt::format("\\A {} \\in {}: ({}) => ({})", first->binder->variable, first->binder->id_set,
                       grouped(bodies, " \\/ "), then);
  }

  // A step of the use case that moves other entities only leaves the
  // asserted one as it was, and the assertion must hold after it too; in
  // the multi-instance form for every instance, as the step may be taken
  // beside any of them.
  std::string other_entry_text(const std::vector<std::string>& actions, const TlaEntity& asserted,
                               const std::string& then) const {
    // Of the instances made, where some use case creates the entity.
    std::string held = then;
    if (std::optional<std::string> made = tla_made_term(asserted, context_.multi_instance, {}, true))
      held = fmt::format("{} => ({})", *made, then);
    if (!context_.multi_instance) return fmt::format("({}) => ({})", grouped(actions, " \\/ "), held);
    return fmt::format("({}) => (\\A {} \\in {}: {})", grouped(actions, " \\/ "), asserted.binder, asserted.id_set,
                       held);
  }

  static std::string grouped(const std::vector<std::string>& texts, std::string_view separator) {
    if (texts.size() == 1) return texts.front();
    return fmt::format("({})", fmt::join(texts, separator));
  }

  FoundVariable find(EntityKey entity, std::string_view column) const {
    auto found = by_key_.find(entity);
    if (found == by_key_.end()) return {};
    for (const TlaVariable& variable : found->second->variables)
      if (variable.column == column) return {found->second, &variable};
    return {found->second, nullptr};
  }

  // The entity's actions that are steps of the use case, names sorted, each
  // once: its transitions on events the use case raises (of a transition
  // whose raisers each take their own action, the use case's), and the
  // use case's own steps beside them.
  static std::vector<std::string> matched_actions(const TlaEntity& entity, const std::set<EventKey>& events,
                                                  UseCaseKey usecase,
                                                  std::vector<const TlaAction*>* actions = nullptr) {
    std::vector<std::string> names;
    for (const TlaAction& action : entity.actions)
      if (action.event ? events.count(*action.event) && (!action.usecase || *action.usecase == usecase)
                       : action.usecase == usecase) {
        names.push_back(action.name);
        if (actions) actions->push_back(&action);
      }
    return names;
  }

  // The name of a variable as an expected text writes it: primed, and in
  // the multi-instance form indexed with the entity's binder.
  std::string primed(const TlaEntity& entity, const TlaVariable& variable) const {
    return context_.multi_instance ? fmt::format("{}'[{}]", variable.name, entity.binder) : variable.name + "'";
  }

  static std::vector<std::string> sorted_names(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
  }

  struct MappedAtom {
    std::vector<std::string> actions;  // the entity's steps of the use case
    std::string expected;              // what holds after them
    const TlaEntity* entity = nullptr;
  };

  std::optional<MappedAtom> map_atom(const ConditionAtom& atom, const std::set<EventKey>& events, UseCaseKey usecase) {
    if (const auto* value = std::get_if<ConditionAtom::Value>(&atom.atom)) {
      FoundVariable found = find(value->entity, value->column);
      if (!found.variable) return std::nullopt;
      // The value's own text, as the step's update writes it.
      std::optional<std::string> held = tla_value_atom(tla_term(*found.variable, ""), value->value);
      if (!held) return std::nullopt;
      std::vector<const TlaAction*> actions;
      std::vector<std::string> names = matched_actions(*found.entity, events, usecase, &actions);
      if (names.empty()) return std::nullopt;
      const std::optional<std::string> given = tla_effect_value(*found.variable, value->value);
      if (!given || held->substr(1, 1) != "=") return std::nullopt;
      const std::string& literal = *given;
      // An action that sets the variable to another value contradicts the
      // assertion; its update must be exactly this assignment. What a
      // creator makes TLC checks: its counterexample shows the instance.
      const std::string assigned = tla_update(context_.multi_instance, found.variable->name, found.entity->binder,
                                              literal);
      const std::string prefix = assigned.substr(0, assigned.size() - literal.size() - (context_.multi_instance ? 1 : 0));
      bool agrees = true;
      for (const TlaAction* action : actions) {
        if (action->creates) continue;
        for (const std::string& update : action->updates)
          if (update.starts_with(prefix) && update != assigned) {
            push_tla_fatal(context_.warnings, TlaFatal::ContradictoryAssert,
                           fmt::format("contradictory after.assert on `{}` for action `{}` (wanted {})",
                                       found.variable->name, action->name, literal),
                           "assert the value the use case's step leaves, or change the transition or effect that "
                           "leaves another");
            agrees = false;
          }
      }
      if (!agrees) return std::nullopt;
      return MappedAtom{sorted_names(std::move(names)),
                        fmt::format("{} = {}", primed(*found.entity, *found.variable), literal), found.entity};
    }
    const auto& compare = std::get<ConditionAtom::Compare>(atom.atom);
    FoundVariable left = find(compare.entity, compare.column);
    if (!left.entity) return std::nullopt;
    std::vector<std::string> names = matched_actions(*left.entity, events, usecase);
    if (names.empty()) return std::nullopt;
    // A comparison an effect drives is the proposition the effects set, even
    // over a column that is an integer variable too.
    FoundVariable proposition = find(compare.entity, tla_proposition_column(compare));
    if (proposition.variable)
      return MappedAtom{sorted_names(std::move(names)), primed(*left.entity, *proposition.variable) + " = TRUE",
                        left.entity};
    if (left.variable && left.variable->kind != TlaVarKind::Proposition) {
      std::string right;
      std::string right_null;
      TlaVarKind right_kind = TlaVarKind::Int;
      if (const auto* column = std::get_if<QualifiedRhs::Column>(&compare.rhs.value)) {
        FoundVariable other = find(column->entity, column->column);
        if (!other.variable) return std::nullopt;
        // Only the instance that took the step is bound: another entity's
        // column has no instance to read.
        if (context_.multi_instance && other.entity != left.entity) return std::nullopt;
        // Both sides as the step leaves them: the step may move the right
        // column too.
        right = primed(*other.entity, *other.variable);
        right_null = other.variable->null_value;
        right_kind = tla_compared_kind(other.variable->kind, other.variable->valued);
      } else if (const auto* integer = std::get_if<QualifiedRhs::Int>(&compare.rhs.value)) {
        right = std::to_string(integer->value);
      } else {
        right = "now";
      }
      if (!tla_kinds_compare(tla_compared_kind(left.variable->kind, left.variable->valued), compare.op, right_kind))
        return std::nullopt;
      return MappedAtom{sorted_names(std::move(names)),
                        tla_compare_text(tla_term(*left.variable, primed(*left.entity, *left.variable)), compare.op,
                                         right, right_null),
                        left.entity};
    }
    return std::nullopt;
  }

  const TlaBuildContext& context_;
  std::vector<const TlaEntity*> entities_;  // in model order
  std::unordered_map<EntityKey, const TlaEntity*> by_key_;
  std::unordered_map<std::string, const TlaAction*> actions_by_name_;
};

}  // namespace

std::vector<TlaProperty> tla_after_asserts(const TlaBuildContext& context, const std::vector<TlaEntity>& entities) {
  std::vector<TlaProperty> properties;
  AfterAssertMapper mapper(context, entities);
  size_t unmapped = 0;
  for (size_t i = 0; i < context.model.after_assertions.size(); ++i) {
    const AfterAssertion& assertion = context.model.after_assertions[i];
    const std::string& usecase = context.model.usecases.get(assertion.usecase).id;
    std::optional<std::string> formula = mapper.formula(assertion);
    if (!formula) {
      ++unmapped;
      continue;
    }
    TlaProperty property{context.names.claim(fmt::format("AfterAssert_{}_{}", sanitize_tla_ident(usecase), i)),
                         std::move(*formula)};
    std::vector<int64_t> literals;
    collect_int_literals(assertion.condition, literals);
    warn_out_of_range(context.warnings, property.name, literals);
    properties.push_back(std::move(property));
  }
  if (unmapped != 0)
    push_tla_fatal(context.warnings, TlaFatal::AssertUnmapped,
                   fmt::format("{} after(...).assert constraint(s) not yet mapped to TLA properties", unmapped),
                   "assert columns of an entity the use case creates, updates, writes or moves by a transition, each "
                   "an Enum, Bool, number, date or nullable column");
  return properties;
}

}  // namespace trovlet
