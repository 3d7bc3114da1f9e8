/*
 * Turns the business input candidates that pass the scope into one flat list of nodes and arrows.
 * For each candidate it derives three aliases, declares the three nodes and then adds the two
 * arrows that chain them. Two sets of text already emitted, one for aliases and one for arrows,
 * let candidates share nodes and arrows without repeating lines.
 */
#include "emit/diagram/business_area_view.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "emit/diagram/diagram_names.h"

namespace trovlet {

namespace {

// Compares whole ids with case respected; an empty list matches nothing, so a scope without ids
// draws nothing.
bool names_one_of(std::string_view id, const std::vector<std::string>& ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

bool business_area_in_scope(const Model& model, const EmitOptions& options,
                            const access::BusinessInputCandidate& candidate) {
  switch (options.scope.kind) {
    case EmitScopeKind::All: return true;
    // A candidate without a BUC is out of scope here, and testing that first keeps the dereference
    // valid.
    case EmitScopeKind::Bucs: return candidate.buc && names_one_of(model.bucs.get(*candidate.buc).id, options.scope.ids);
    case EmitScopeKind::UseCases: return names_one_of(model.usecases.get(candidate.usecase).id, options.scope.ids);
  }
  // Reached only for a value outside the enumerators, which is treated like All.
  return true;
}

// The result points into `candidates`, so that vector must outlive it and must not be resized
// meanwhile.
std::vector<const access::BusinessInputCandidate*> scoped_business_inputs(
    const Model& model, const EmitOptions& options, const std::vector<access::BusinessInputCandidate>& candidates) {
  std::vector<const access::BusinessInputCandidate*> kept;
  for (const access::BusinessInputCandidate& candidate : candidates)
    if (business_area_in_scope(model, options, candidate)) kept.push_back(&candidate);
  return kept;
}

BusinessAreaDiagram select_business_area(const Model& model, const EmitOptions& options) {
  BusinessAreaDiagram diagram;
  std::unordered_set<std::string> declared;
  // An arrow's whole line, as both printers write it, is its identity.
  std::unordered_set<std::string> drawn;
  DistinctAliases aliases;
  // The alias decides identity and the first text wins: a later call with a known alias adds
  // nothing, even with different text.
  auto declare = [&](BusinessAreaLineKind kind, const std::string& alias, std::string text) {
    if (declared.insert(alias).second) diagram.lines.push_back({kind, alias, {}, std::move(text)});
  };
  // The label is part of the identity. Two candidates that differ only in operation share their
  // nodes and the arrow from the actor, but each gets its own arrow to the use case.
  auto arrow = [&](BusinessAreaLineKind kind, const std::string& from, const std::string& to, std::string_view label) {
    if (drawn.insert(fmt::format("{}\n{}\n{}", from, to, label)).second)
      diagram.lines.push_back({kind, from, to, std::string(label)});
  };

  // Kept in a named local because the loop walks pointers into it.
  const std::vector<access::BusinessInputCandidate> candidates = access::business_input_candidates(model);
  for (const access::BusinessInputCandidate* candidate : scoped_business_inputs(model, options, candidates)) {
    const auto& actor = model.actors.get(candidate->actor);
    const auto& usecase = model.usecases.get(candidate->usecase);
    const auto& entity = model.entities.get(candidate->entity);
    const std::string_view operation = access::input_operation_text(candidate->operation);

    // Actors, use cases and entities sharing an id across modules stay apart.
    const std::string actor_key = DistinctAliases::key_of(candidate->actor);
    const std::string usecase_key = DistinctAliases::key_of(candidate->usecase);
    const std::string actor_alias = aliases.alias(actor_key, diagram_alias("actor", actor.id));
    // The key joins three element keys, each ending in ";", and puts the free-form column last, so
    // different inputs can't run together into one key. The operation is left out, so one input
    // node serves every operation on the same column.
    const std::string input_alias =
        aliases.alias(actor_key + usecase_key + DistinctAliases::key_of(candidate->entity) + candidate->column,
                      diagram_alias("input", fmt::format("{}_{}_{}_{}", actor.id, usecase.id, entity.id,
                                                         candidate->column)));
    const std::string usecase_alias = aliases.alias(usecase_key, diagram_alias("usecase", usecase.id));
    declare(BusinessAreaLineKind::Actor, actor_alias, "Business Actor " + actor.label);
    declare(BusinessAreaLineKind::Input, input_alias, fmt::format("{}.{}, {}", entity.id, candidate->column, operation));
    declare(BusinessAreaLineKind::UseCase, usecase_alias, "UseCase " + usecase.label);
    // Arrows follow all three declarations, which keeps every node ahead of its first use.
    arrow(BusinessAreaLineKind::ActorToInput, actor_alias, input_alias, {});
    arrow(BusinessAreaLineKind::InputToUseCase, input_alias, usecase_alias, operation);
  }
  return diagram;
}

}  // namespace trovlet
