#include "core/check/rule_handlers.h"

#include <utility>

#include "core/check/argument_text.h"
#include "core/check/comparison.h"
#include "core/check/effect_value.h"
#include "core/check/qualified_atom.h"
#include "core/diagnostics/push_at.h"

namespace trovlet {

namespace {

// The entity a single-entity rule is about: its first argument, resolved to
// an entity. Anything else was reported by the statement pass already.
const EntityRecord* rule_entity(const Model& model, const ResolvedArgs& resolved, EntityKey& key) {
  if (resolved.empty() || !resolved.front()) return nullptr;
  const std::optional<EntityKey> entity = resolved.front()->as<NodeKind::Entity>();
  if (!entity) return nullptr;
  key = *entity;
  return &model.entities.get(*entity);
}

// Whether every `Entity.column` among `args` that names the rule's entity
// by its id names it in the file's scope; false after one error.
bool qualifiers_name_entity(const Model& model, EntityKey entity, std::span<const Arg> args, uint32_t file,
                            Diagnostics& diagnostics) {
  for (const Arg& arg : args)
    if (const Compare* comparison = argument_comparison(arg))
      if (!own_qualifiers_name_entity(model, entity, *comparison, file, diagnostics)) return false;
  return true;
}

// Lowers the conditions after the entity and appends the rule when it has at
// least `min_conditions` of them. A rule with fewer checks nothing: that is
// warned about at its entity, unless a condition was reported already.
void process_entity_rule(Model& model, std::vector<EntityRule> Model::*table, std::string_view rule,
                         size_t min_conditions, const std::vector<Arg>& args, const ResolvedArgs& resolved,
                         uint32_t file, Diagnostics& diagnostics) {
  EntityKey key;
  const EntityRecord* entity = rule_entity(model, resolved, key);
  if (!entity) return;
  if (!qualifiers_name_entity(model, key, std::span<const Arg>(args).subspan(1), file, diagnostics)) return;
  const size_t reported = diagnostics.size();
  std::optional<EntityCondition> condition =
      lower_entity_condition(*entity, std::span<const Arg>(args).subspan(1), file, diagnostics);
  if (!condition) return;
  const size_t count = condition->atoms.size() + condition->comparisons.size();
  if (count < min_conditions) {
    if (diagnostics.size() == reported) {
      const Span at = arg_range(args.front());
      push_warning(file, diagnostics, at.start, at.end,
                   diag::rule_too_few_conditions(rule, entity->id, count, min_conditions));
    }
    return;
  }
  (model.*table).push_back(EntityRule{std::move(*condition), key});
}

// One side (when or then) of a single-entity invariant.
struct InvariantSide {
  std::vector<ValueAtom> atoms;
  std::vector<ComparisonProposition> comparisons;
  bool empty() const { return atoms.empty() && comparisons.empty(); }
};

enum class CallOutcome : uint8_t { Kept, DropStatement };

// The arguments of one `when` or `then` call: a list of comparisons, or a
// column-value pair. The first argument that is not a comparison ends the
// walk, after one try of the pair form on the call's first two arguments.
CallOutcome lower_invariant_call(const EntityRecord& entity, const ChainedCall& call, InvariantSide& side,
                                 uint32_t file, Diagnostics& diagnostics) {
  for (const Arg& arg : call.args) {
    if (const Compare* comparison = argument_comparison(arg)) {
      EffectValueOutcome value = check_effect_value(entity, *comparison, file, diagnostics);
      switch (value.outcome) {
        case EffectCheck::Value: side.atoms.push_back(std::move(value.atom)); break;
        case EffectCheck::Reported: return CallOutcome::DropStatement;
        case EffectCheck::NotAValue:
          if (std::optional<ComparisonProposition> proposition =
                  check_comparison(entity, *comparison, file, diagnostics))
            side.comparisons.push_back(std::move(*proposition));
          break;
      }
      continue;
    }
    if (call.args.size() < 2) return CallOutcome::Kept;
    const std::optional<std::string> column_name = argument_name(call.args[0]);
    const std::optional<std::string> value_text = argument_name(call.args[1]);
    if (!column_name || !value_text) return CallOutcome::Kept;
    const ColumnDef* column = find_column(entity, *column_name);
    if (!column) {
      push_diagnostic_for_arg(file, diagnostics, call.args[0], diag::unresolved_column(entity.id, *column_name));
      return CallOutcome::DropStatement;
    }
    std::variant<EffectValue, DiagnosticKind> value = parse_effect_value(*column, *value_text);
    if (auto* error = std::get_if<DiagnosticKind>(&value)) {
      push_diagnostic_for_arg(file, diagnostics, call.args[1], std::move(*error));
      return CallOutcome::DropStatement;
    }
    side.atoms.push_back(ValueAtom{*column_name, std::get<EffectValue>(std::move(value))});
    return CallOutcome::Kept;
  }
  return CallOutcome::Kept;
}

}  // namespace

std::optional<EntityCondition> lower_entity_condition(const EntityRecord& entity, std::span<const Arg> args,
                                                      uint32_t file, Diagnostics& diagnostics) {
  EntityCondition condition;
  for (const Arg& arg : args) {
    const Compare* comparison = argument_comparison(arg);
    if (!comparison) continue;
    EffectValueOutcome value = check_effect_value(entity, *comparison, file, diagnostics);
    switch (value.outcome) {
      case EffectCheck::Value: condition.atoms.push_back(std::move(value.atom)); break;
      case EffectCheck::Reported: return std::nullopt;
      case EffectCheck::NotAValue:
        if (std::optional<ComparisonProposition> proposition =
                check_comparison(entity, *comparison, file, diagnostics))
          condition.comparisons.push_back(std::move(*proposition));
        break;
    }
  }
  return condition;
}

void process_forbidden(Model& model, const std::vector<Arg>& args, const ResolvedArgs& resolved, uint32_t file,
                       Diagnostics& diagnostics) {
  process_entity_rule(model, &Model::forbidden_rules, "forbidden", 1, args, resolved, file, diagnostics);
}

void process_required(Model& model, const std::vector<Arg>& args, const ResolvedArgs& resolved, uint32_t file,
                      Diagnostics& diagnostics) {
  process_entity_rule(model, &Model::required_rules, "required", 1, args, resolved, file, diagnostics);
}

void process_exclusive(Model& model, const std::vector<Arg>& args, const ResolvedArgs& resolved, uint32_t file,
                       Diagnostics& diagnostics) {
  process_entity_rule(model, &Model::exclusive_rules, "exclusive", 2, args, resolved, file, diagnostics);
}

void process_invariant(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
                       Diagnostics& diagnostics) {
  EntityKey key;
  const EntityRecord* entity = rule_entity(model, resolved, key);
  if (!entity) return;
  const size_t first = diagnostics.size();
  InvariantSide when;
  InvariantSide then;
  // A quantifier is not read here; the statement pass warns at it.
  bool quantified = false;
  for (const ChainedCall& call : statement.calls) {
    quantified = quantified || call.name == "has" || call.name == "none";
    InvariantSide* side = call.name == "when" ? &when : call.name == "then" ? &then : nullptr;
    if (!side || call.args.empty()) continue;
    if (!qualifiers_name_entity(model, key, call.args, file, diagnostics)) return;
    if (lower_invariant_call(*entity, call, *side, file, diagnostics) == CallOutcome::DropStatement) return;
  }
  if (when.empty() || then.empty()) {
    // A `when` written for a quantifier is covered by the warning at the
    // quantifier.
    if ((!then.empty() || !quantified) && !has_errors_since(diagnostics, first)) {
      push_warning(file, diagnostics, statement.span.start, statement.span.end,
                   diag::invariant_without_condition(entity->id, when.empty() ? "when" : "then"));
    }
    return;
  }
  model.invariant_rules.push_back(InvariantRule{std::move(when.atoms), std::move(when.comparisons),
                                                std::move(then.atoms), std::move(then.comparisons), key});
}

}  // namespace trovlet
