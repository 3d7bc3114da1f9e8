/*
 * Turns a relate statement into a predicate between its two resolved ends. The third argument
 * selects the edge kind, and the chained calls then add the optional flag and the delete and
 * update actions. The actions go into the model through relate_actions_to_fill, apart from the
 * predicate, which is appended at the end.
 */
#include <utility>

#include "core/check/argument_text.h"
#include "core/check/effect_handlers.h"
#include "syntax/format/format_expr.h"

namespace trovlet {

namespace {

// The cardinality, exactly as one of the four forms, written bare or quoted.
std::optional<EdgeKind> relate_kind(const Arg& arg) {
  std::string_view text;
  if (const auto* bare = std::get_if<Arg::Text>(&arg.value)) text = bare->text;
  else if (const auto* quoted = std::get_if<Arg::Str>(&arg.value)) text = quoted->text;
  else return std::nullopt;
  if (text == "1:1") return EdgeKind::RelateOneToOne;
  if (text == "1:N") return EdgeKind::RelateOneToMany;
  if (text == "N:1") return EdgeKind::RelateManyToOne;
  if (text == "N:M") return EdgeKind::RelateManyToMany;
  return std::nullopt;
}

// The `?` can appear just in the many-to-many warning, because the unknown-cardinality path
// returns earlier unless both ends are entities.
std::string entity_id_or_unknown(const Model& model, NodeId node) {
  if (node.kind != NodeKind::Entity) return "?";
  return std::string(element_id(model, node));
}

}  // namespace

void process_relate(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
                    Diagnostics& diagnostics) {
  const std::vector<Arg>& args = statement.args;
  if (args.size() < 3 || resolved.size() < 2 || !resolved[0] || !resolved[1]) return;
  const std::optional<EdgeKind> kind = relate_kind(args[2]);
  if (!kind) {
    // Another text relates nothing; say so, or the user believes it does.
    // A relation of other kinds than entities was reported already.
    if (resolved[0]->kind != NodeKind::Entity || resolved[1]->kind != NodeKind::Entity) return;
    const Span at = argument_anchor(args[2], statement);
    push_warning(file, diagnostics, at.start, at.end,
                 diag::relate_cardinality_unknown(entity_id_or_unknown(model, *resolved[0]),
                                                  entity_id_or_unknown(model, *resolved[1]), format_arg(args[2])));
    return;
  }
  Predicate relation{false, *resolved[0], *resolved[1], *kind};
  // The statement's position is recorded even when no action follows.
  relate_actions_to_fill(model, relation).written = SourceSpan{statement.span.start, statement.span.end, file};

  // This form is warned about but still stored, as the code runs on to the append below.
  if (*kind == EdgeKind::RelateManyToMany) {
    const Span at = argument_anchor(args[2], statement);
    push_warning(file, diagnostics, at.start, at.end,
                 diag::many_to_many_unsupported(entity_id_or_unknown(model, relation.subject),
                                                entity_id_or_unknown(model, relation.object)));
  }
  for (const ChainedCall& call : statement.calls) {
    if (call.name == "optional") {
      relation.optional = true;
      continue;
    }
    // Selects the field to set; another call name leaves a null member pointer and is skipped, as
    // is a call without arguments. A repeated call with a readable name replaces the earlier one.
    std::optional<std::string> RelateActions::*option = call.name == "on_delete"   ? &RelateActions::on_delete
                                                        : call.name == "on_update" ? &RelateActions::on_update
                                                                                   : nullptr;
    if (!option || call.args.empty()) continue;
    if (std::optional<std::string> name = argument_name(call.args.front()))
      relate_actions_to_fill(model, relation).*option = std::move(name);
  }
  // The append has to follow the loop, which may still set `optional`, and the move gives up
  // `relation`.
  model.predicates.push_back(std::move(relation));
}

}  // namespace trovlet
