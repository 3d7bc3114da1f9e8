/*
 * Builds the wording that multi-entity findings and after-assertions show, from small pieces
 * upward: a qualified column, then an atom, then a joined condition. Atoms have two forms, one
 * with abstract values for findings and one close to the condition as written for assertions. The
 * functions keep no state and look up names in the model by key, so the keys must belong to the
 * model passed in.
 */
#include "core/state/multi_entity_texts.h"

#include <fmt/format.h>

namespace trovlet {

namespace {

std::string column_text(const Model& model, EntityKey entity, const std::string& column) {
  return fmt::format("{}.{}", model.entities.get(entity).id, column);
}

}  // namespace

std::string entity_names_text(const Model& model, const std::vector<EntityKey>& entities) {
  // Views avoid copying the ids, so these must stay alive in the model until the join has read
  // them.
  std::vector<std::string_view> ids;
  ids.reserve(entities.size());
  for (EntityKey entity : entities) ids.push_back(model.entities.get(entity).id);
  return fmt::format("{}", fmt::join(ids, ", "));
}

std::string comparison_atom_text(const Model& model, const ConditionAtom::Compare& atom) {
  // The fallback for a right side that is neither a column nor a number; another kind added to
  // QualifiedRhs would print as "now" until it gets a branch here.
  std::string rhs = "now";
  if (const auto* column = std::get_if<QualifiedRhs::Column>(&atom.rhs.value))
    rhs = column_text(model, column->entity, column->column);
  else if (const auto* number = std::get_if<QualifiedRhs::Int>(&atom.rhs.value))
    rhs = fmt::format("{}", number->value);
  return fmt::format("{} {} {}", column_text(model, atom.entity, atom.column), cmp_op_text(atom.op), rhs);
}

std::string atom_text(const Model& model, const ConditionAtom& atom) {
  // The value is made abstract first, so a number loses its digits: K.k == 3 reads "K.k=present",
  // the form in which patterns hold it.
  if (const auto* value = std::get_if<ConditionAtom::Value>(&atom.atom))
    return fmt::format("{}={}", column_text(model, value->entity, value->column),
                       abstract_value_plain_text(abstract_value_of(value->value)));
  // The suffix gives a comparison the same shape as a value atom, as in "P.e != Q.e=true".
  return fmt::format("{}=true", comparison_atom_text(model, std::get<ConditionAtom::Compare>(atom.atom)));
}

std::string written_atom_text(const Model& model, const ConditionAtom& atom) {
  const auto* value = std::get_if<ConditionAtom::Value>(&atom.atom);
  if (!value) return comparison_atom_text(model, std::get<ConditionAtom::Compare>(atom.atom));
  std::string text;
  // A number is printed as such, since its abstract value would say only that one is present;
  // other values use the abstract text.
  if (const auto* number = std::get_if<EffectValue::Int>(&value->value.value))
    text = fmt::format("{}", number->value);
  else
    text = abstract_value_plain_text(abstract_value_of(value->value));
  return fmt::format("{} == {}", column_text(model, value->entity, value->column), text);
}

std::string after_assertion_text(const Model& model, const AfterAssertion& assertion) {
  // An empty condition leaves the parentheses of assert empty.
  std::vector<std::string> atoms;
  atoms.reserve(assertion.condition.size());
  for (const ConditionAtom& atom : assertion.condition) atoms.push_back(written_atom_text(model, atom));
  return fmt::format("after({}).assert({})", model.usecases.get(assertion.usecase).id, fmt::join(atoms, ", "));
}

// Keeps the atoms in their given order, and returns an empty string when there are none.
std::string condition_text(const Model& model, const std::vector<ConditionAtom>& atoms) {
  std::vector<std::string> texts;
  texts.reserve(atoms.size());
  for (const ConditionAtom& atom : atoms) texts.push_back(atom_text(model, atom));
  return fmt::format("{}", fmt::join(texts, " AND "));
}

std::string witness_entry_text(const StatePatternResult& result, size_t pattern) {
  // The pattern is a position within this result, so it must come from the same result, giving for
  // example "P(b0=false, b1=false)".
  return fmt::format("{}({})", result.entity_id, pattern_text(result, pattern));
}

}  // namespace trovlet
