#include <utility>

#include "core/check/argument_text.h"
#include "core/check/comparison.h"
#include "core/check/effect_handlers.h"
#include "core/check/effect_value.h"
#include "core/check/qualified_atom.h"
#include "syntax/format/format_expr.h"

namespace trovlet {

namespace {

// The right side of a value atom as written: a name, digits, or "now".
std::string written_value(const Operand& rhs) {
  switch (rhs.kind()) {
    case OperandKind::Column: return std::string(std::get<Operand::Column>(rhs.value).name);
    case OperandKind::IntLit: return std::string(std::get<Operand::IntLit>(rhs.value).digits);
    case OperandKind::Now: return "now";
    case OperandKind::QualifiedColumn: break;
  }
  return {};
}

}  // namespace

void process_sets(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
                  Diagnostics& diagnostics) {
  const std::vector<Arg>& args = statement.args;
  if (resolved.size() < 2 || !resolved[0] || !resolved[1]) return;
  const std::optional<EntityKey> entity = resolved[1]->as<NodeKind::Entity>();
  if (!entity) return;
  const NodeId actor = *resolved[0];
  const EntityRecord& record = model.entities.get(*entity);
  // An actor of another kind was reported by the kind check; the statement
  // is not warned about again.
  const bool actor_fits = actor.kind == NodeKind::UseCase || actor.kind == NodeKind::Event;
  const Compare* comparison = args.size() >= 3 ? argument_comparison(args[2]) : nullptr;
  if (!comparison) {
    if (actor_fits)
      push_warning(file, diagnostics, statement.span.start, statement.span.end,
                   diag::sets_without_comparison(record.id));
    return;
  }

  // A fourth argument true or false drives a comparison proposition; any
  // other fourth argument is ignored.
  std::optional<std::string> drive = args.size() >= 4 ? argument_name(args[3]) : std::nullopt;
  const bool driven = drive && (*drive == "true" || *drive == "false");

  if (!own_qualifiers_name_entity(model, *entity, *comparison, file, diagnostics)) return;
  EffectValueOutcome outcome = check_effect_value(record, *comparison, file, diagnostics);
  switch (outcome.outcome) {
    case EffectCheck::Reported: return;
    case EffectCheck::NotAValue: {
      // Without a drive a comparison such as `stock < selling` has no effect.
      if (!driven) {
        if (actor_fits)
          push_warning(file, diagnostics, comparison->span.start, comparison->span.end,
                       diag::sets_comparison_without_drive(format_arg(args[2]), record.id));
        return;
      }
      std::optional<ComparisonProposition> proposition =
          check_comparison(record, *comparison, file, diagnostics);
      if (!proposition) return;
      model.comparison_effects.push_back(ComparisonEffect{std::move(*proposition), *entity, actor, *drive == "true"});
      return;
    }
    case EffectCheck::Value:
      if (driven && *drive == "false") {
        push_diagnostic(file, diagnostics, comparison->span.start, comparison->span.end,
                        diag::false_equality_in_sets(outcome.atom.column, written_value(comparison->rhs)));
        return;
      }
      model.set_effects.push_back(SetEffect{std::move(outcome.atom.column), std::move(outcome.atom.value), *entity,
                                            actor});
      return;
  }
}

}  // namespace trovlet
