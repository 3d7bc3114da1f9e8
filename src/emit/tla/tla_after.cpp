#include "emit/tla/tla_after.h"

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

#include "emit/tla/tla_conditions.h"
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
    for (const TlaEntity& entity : entities) by_key_.emplace(entity.entity, &entity);
  }

  // The property of one after-assertion, or none when it does not map.
  std::optional<std::string> formula(const AfterAssertion& assertion) {
    auto raised = context_.index.raised.find(assertion.usecase);
    std::set<EventKey> events;
    if (raised != context_.index.raised.end()) events.insert(raised->second.begin(), raised->second.end());
    // Entries by the list of actions they are about, in byte order of the list.
    std::map<std::vector<std::string>, std::vector<std::string>> entries;
    bool mapped = true;
    for (const ConditionAtom& atom : assertion.condition) {
      std::optional<std::pair<std::vector<std::string>, std::string>> pair = map_atom(atom, events);
      if (!pair) {
        mapped = false;
        continue;
      }
      entries[std::move(pair->first)].push_back(std::move(pair->second));
    }
    if (!mapped || assertion.condition.empty()) return std::nullopt;
    std::vector<std::string> texts;
    for (auto& [actions, expected] : entries) {
      std::sort(expected.begin(), expected.end());
      expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
      texts.push_back(fmt::format("({}) => ({})", grouped(actions, " \\/ "), grouped(expected, " /\\ ")));
    }
    return fmt::format("[][{}]_vars", fmt::join(texts, " /\\ "));
  }

 private:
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

  // The entity's transition actions on events the use case raises, names
  // sorted, each once.
  static std::vector<std::string> matched_actions(const TlaEntity& entity, const std::set<EventKey>& events,
                                                  std::vector<const TlaAction*>* actions = nullptr) {
    std::vector<std::string> names;
    for (const TlaAction& action : entity.actions)
      if (action.event && events.count(*action.event)) {
        names.push_back(action.name);
        if (actions) actions->push_back(&action);
      }
    return names;
  }

  static std::vector<std::string> sorted_names(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
  }

  std::optional<std::pair<std::vector<std::string>, std::string>> map_atom(const ConditionAtom& atom,
                                                                           const std::set<EventKey>& events) {
    if (const auto* value = std::get_if<ConditionAtom::Value>(&atom.atom)) {
      FoundVariable found = find(value->entity, value->column);
      if (!found.variable || !tla_value_fits(found.variable->kind, value->value)) return std::nullopt;
      std::vector<const TlaAction*> actions;
      std::vector<std::string> names = matched_actions(*found.entity, events, &actions);
      if (names.empty()) return std::nullopt;
      const std::string literal = tla_string_literal(value->value);
      // An action that sets the variable to another value contradicts the
      // assertion; its update must be exactly this assignment.
      const std::string prefix = found.variable->name + "' = ";
      const std::string expected = prefix + literal;
      bool agrees = true;
      for (const TlaAction* action : actions)
        for (const std::string& update : action->updates)
          if (update.starts_with(prefix) && update != expected) {
            push_tla_fatal(context_.warnings, TlaFatal::ContradictoryAssert,
                           fmt::format("contradictory after.assert on `{}` for action `{}` (wanted {})",
                                       found.variable->name, action->name, literal));
            agrees = false;
          }
      if (!agrees) return std::nullopt;
      return std::pair{sorted_names(std::move(names)), expected};
    }
    const auto& compare = std::get<ConditionAtom::Compare>(atom.atom);
    FoundVariable left = find(compare.entity, compare.column);
    if (!left.entity) return std::nullopt;
    std::vector<std::string> names = matched_actions(*left.entity, events);
    if (names.empty()) return std::nullopt;
    if (left.variable && left.variable->kind == TlaVarKind::Int) {
      std::string right;
      TlaVarKind right_kind = TlaVarKind::Int;
      if (const auto* column = std::get_if<QualifiedRhs::Column>(&compare.rhs.value)) {
        FoundVariable other = find(column->entity, column->column);
        if (!other.variable) return std::nullopt;
        right = other.variable->name;
        right_kind = other.variable->kind;
      } else if (const auto* integer = std::get_if<QualifiedRhs::Int>(&compare.rhs.value)) {
        right = std::to_string(integer->value);
      } else {
        right = "now";
      }
      if (!tla_kinds_compare(TlaVarKind::Int, compare.op, right_kind)) return std::nullopt;
      return std::pair{sorted_names(std::move(names)),
                       fmt::format("{}' {} {}", left.variable->name, tla_operator(compare.op), right)};
    }
    std::string rhs;
    if (const auto* column = std::get_if<QualifiedRhs::Column>(&compare.rhs.value))
      rhs = column->column;
    else if (const auto* integer = std::get_if<QualifiedRhs::Int>(&compare.rhs.value))
      rhs = std::to_string(integer->value);
    else
      rhs = "now";
    FoundVariable proposition =
        find(compare.entity, fmt::format("__cmp:{}{}{}", compare.column, cmp_op_text(compare.op), rhs));
    if (!proposition.variable) return std::nullopt;
    return std::pair{sorted_names(std::move(names)), proposition.variable->name + "' = TRUE"};
  }

  const TlaBuildContext& context_;
  std::unordered_map<EntityKey, const TlaEntity*> by_key_;
};

}  // namespace

std::vector<TlaProperty> tla_after_asserts(const TlaBuildContext& context, const std::vector<TlaEntity>& entities) {
  std::vector<TlaProperty> properties;
  AfterAssertMapper mapper(context, entities);
  size_t unmapped = 0;
  for (size_t i = 0; i < context.model.after_assertions.size(); ++i) {
    const AfterAssertion& assertion = context.model.after_assertions[i];
    const std::string& usecase = context.model.usecases.get(assertion.usecase).id;
    if (context.multi_instance && !assertion.condition.empty()) {
      // The expected values index the variables with an entity's binder,
      // which nothing in an action property binds.
      push_tla_fatal(context.warnings, TlaFatal::UnboundBinder,
                     fmt::format("after({}).assert not exported: the multi-instance module has no instance to bind "
                                 "its columns to",
                                 usecase));
      continue;
    }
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
                   fmt::format("{} after(...).assert constraint(s) not yet mapped to TLA properties", unmapped));
  return properties;
}

}  // namespace trovlet
