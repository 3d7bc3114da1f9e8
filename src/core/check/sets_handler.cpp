#include <utility>

#include "core/check/argument_text.h"
#include "core/check/comparison.h"
#include "core/check/effect_handlers.h"
#include "core/check/effect_value.h"
#include "core/check/qualified_atom.h"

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

void process_sets(Model& model, const std::vector<Arg>& args, const ResolvedArgs& resolved, uint32_t file,
                  Diagnostics& diagnostics) {
  if (resolved.size() < 2 || !resolved[0] || !resolved[1] || args.size() < 3) return;
  const std::optional<EntityKey> entity = resolved[1]->as<NodeKind::Entity>();
  const Compare* comparison = argument_comparison(args[2]);
  if (!entity || !comparison) return;
  const NodeId actor = *resolved[0];
  const EntityRecord& record = model.entities.get(*entity);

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
      if (!driven) return;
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
