/*
 * Turns a model's rule vectors into text that a test can compare as one string. rule_tables walks
 * the vectors in a fixed order and writes a line per record, while the helpers above it render the
 * parts that records share: condition lists, qualified atoms and entity lists. Element names go
 * through node_text, so an id held twice within a kind shows its arena index. Nothing is sorted
 * here, so the expected text also pins the order in which the model holds its records.
 */
#pragma once
// Test helper: the rule tables of a model written as lines, so that rule
// tests can be tables of {model text, diagnostics, records}. For unit tests
// only.

#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/testing/statement_tables.h"

namespace trovlet::testing {

// Columns stand without their entity, because the caller's line has already named it. Atoms come
// first and comparisons follow in brackets, as in "status = Variant(paid), [...]", so the text
// does not show how the two lists were interleaved in the source.
inline std::string entity_condition_text(const std::vector<ValueAtom>& atoms,
                                         const std::vector<ComparisonProposition>& comparisons) {
  std::vector<std::string> parts;
  for (const ValueAtom& atom : atoms)
    parts.push_back(fmt::format("{} = {}", atom.column, effect_value_text(atom.value)));
  for (const ComparisonProposition& p : comparisons) parts.push_back(fmt::format("[{}]", comparison_text(p)));
  // fmt::join only views `parts`, so it is formatted into an owned string before the vector goes
  // away. An empty list gives an empty string.
  return fmt::format("{}", fmt::join(parts, ", "));
}

inline std::string atoms_text(const Model& model, const std::vector<ConditionAtom>& atoms) {
  std::vector<std::string> parts;
  for (const ConditionAtom& atom : atoms) parts.push_back(condition_atom_text(model, atom));
  return fmt::format("{}", fmt::join(parts, ", "));
}

inline std::string entities_text(const Model& model, const std::vector<EntityKey>& entities) {
  std::vector<std::string> parts;
  for (EntityKey entity : entities) parts.push_back(node_text(model, entity));
  return fmt::format("{}", fmt::join(parts, " "));
}

// One line per record of the eight rule tables, table by table in model order.
inline std::string rule_tables(const Model& model) {
  std::string out;
  // These three tables share the record type EntityRule, so one loop serves them; the pointers
  // avoid copying the vectors, and the name becomes the first word of the line.
  const std::pair<const char*, const std::vector<EntityRule>*> entity_tables[] = {
      {"forbidden", &model.forbidden_rules},
      {"required", &model.required_rules},
      {"exclusive", &model.exclusive_rules}};
  for (const auto& [name, table] : entity_tables)
    for (const EntityRule& rule : *table)
      out += fmt::format("{} {}: {}\n", name, node_text(model, rule.entity),
                         entity_condition_text(rule.condition.atoms, rule.condition.comparisons));
  for (const InvariantRule& rule : model.invariant_rules)
    out += fmt::format("invariant {}: when {} then {}\n", node_text(model, rule.entity),
                       entity_condition_text(rule.when_atoms, rule.when_comparisons),
                       entity_condition_text(rule.then_atoms, rule.then_comparisons));
  // An absent `along` adds nothing, while a present but empty one adds " along []", so a test can
  // tell the two apart.
  auto along_text = [&](const std::optional<std::vector<EntityKey>>& along) {
    return along ? fmt::format(" along [{}]", entities_text(model, *along)) : std::string();
  };
  for (const MultiEntityForbidden& rule : model.multi_entity_forbidden)
    out += fmt::format("multi_forbidden [{}]: {}{}\n", entities_text(model, rule.entities),
                       atoms_text(model, rule.condition), along_text(rule.along));
  for (const MultiEntityInvariant& rule : model.multi_entity_invariants)
    out += fmt::format("multi_invariant [{}]: when {} then {}{}\n", entities_text(model, rule.entities),
                       atoms_text(model, rule.when), atoms_text(model, rule.then), along_text(rule.along));
  for (const AfterAssertion& rule : model.after_assertions)
    out += fmt::format("after {} [{}]: {}\n", node_text(model, rule.usecase), entities_text(model, rule.entities),
                       atoms_text(model, rule.condition));
  // Any kind other than Has is written as "none".
  for (const QuantifiedConstraint& rule : model.quantified_constraints)
    out += fmt::format("{} {} -> {}: when {} where {}\n", rule.kind == QuantifierKind::Has ? "has" : "none",
                       node_text(model, rule.from_entity), node_text(model, rule.to_entity),
                       atoms_text(model, rule.when), atoms_text(model, rule.where));
  return out;
}

}  // namespace trovlet::testing
