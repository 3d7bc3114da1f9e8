/*
 * Builds, for each rule, assertion and property of the model, the set of entity and column pairs
 * it reads, then looks up in those sets the columns whose rows start null. The columns come from
 * TlaEntity::starts_null, which has to be filled before tla_warn_null_starts runs. The add_
 * helpers collect the pairs, columns_read calls them table by table, and the readers found for a
 * column are worded into one warning on the build context. A column without readers yields no
 * text.
 */
#include "emit/tla/tla_null_starts.h"

#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "emit/tla/tla_compare.h"
#include "emit/tla/tla_temporal.h"
#include "support/ascii_case.h"

namespace trovlet {

namespace {

using ColumnRef = std::pair<EntityKey, std::string>;

// Compared columns are filed under the same entity as the atoms, since a condition of this kind
// speaks of one entity. The set drops repeats, so a column tested twice still counts its rule as
// one reader.
void add_condition(EntityKey entity, const EntityCondition& condition, std::set<ColumnRef>& read) {
  for (const ValueAtom& atom : condition.atoms) read.emplace(entity, atom.column);
  for (const ComparisonProposition& comparison : condition.comparisons)
    for (std::string& column : tla_compared_columns(comparison)) read.emplace(entity, std::move(column));
}

// Unlike in add_condition, each atom carries its own entity, so one rule can add columns of
// several entities.
void add_atoms(const std::vector<ConditionAtom>& atoms, std::set<ColumnRef>& read) {
  for (const ConditionAtom& atom : atoms) {
    if (const auto* value = std::get_if<ConditionAtom::Value>(&atom.atom)) {
      read.emplace(value->entity, value->column);
      continue;
    }
    // std::get throws on any other alternative, so an atom that is not a Value has to be a
    // Compare.
    const auto& compare = std::get<ConditionAtom::Compare>(atom.atom);
    read.emplace(compare.entity, compare.column);
    // The right side counts as a read only where it is a column; another kind of right side adds
    // nothing.
    if (const auto* column = std::get_if<QualifiedRhs::Column>(&compare.rhs.value))
      read.emplace(column->entity, column->column);
  }
}

// The columns each rule, assertion and property reads, in the order the
// verdicts list the tables.
std::vector<std::pair<RuleRef, std::set<ColumnRef>>> columns_read(const Model& model) {
  std::vector<std::pair<RuleRef, std::set<ColumnRef>>> rules;
  // The reference points into the vector's last element and holds only until the next call, which
  // may reallocate. Each use below therefore fills its set before asking for another.
  const auto rule = [&](RuleTable table, size_t i) -> std::set<ColumnRef>& {
    return rules.emplace_back(RuleRef{table, static_cast<uint32_t>(i)}, std::set<ColumnRef>{}).second;
  };
  for (size_t i = 0; i < model.forbidden_rules.size(); ++i)
    add_condition(model.forbidden_rules[i].entity, model.forbidden_rules[i].condition, rule(RuleTable::Forbidden, i));
  for (size_t i = 0; i < model.required_rules.size(); ++i)
    add_condition(model.required_rules[i].entity, model.required_rules[i].condition, rule(RuleTable::Required, i));
  for (size_t i = 0; i < model.exclusive_rules.size(); ++i)
    add_condition(model.exclusive_rules[i].entity, model.exclusive_rules[i].condition, rule(RuleTable::Exclusive, i));
  for (size_t i = 0; i < model.invariant_rules.size(); ++i) {
    // Both halves go into one set: a null start can change whether the `when` part applies as well
    // as whether the `then` part holds.
    const InvariantRule& invariant = model.invariant_rules[i];
    std::set<ColumnRef>& read = rule(RuleTable::Invariant, i);
    add_condition(invariant.entity, {invariant.when_atoms, invariant.when_comparisons}, read);
    add_condition(invariant.entity, {invariant.then_atoms, invariant.then_comparisons}, read);
  }
  for (size_t i = 0; i < model.multi_entity_forbidden.size(); ++i)
    add_atoms(model.multi_entity_forbidden[i].condition, rule(RuleTable::CrossForbidden, i));
  for (size_t i = 0; i < model.multi_entity_invariants.size(); ++i) {
    std::set<ColumnRef>& read = rule(RuleTable::CrossInvariant, i);
    add_atoms(model.multi_entity_invariants[i].when, read);
    add_atoms(model.multi_entity_invariants[i].then, read);
  }
  for (size_t i = 0; i < model.quantified_constraints.size(); ++i) {
    std::set<ColumnRef>& read = rule(RuleTable::Quantifier, i);
    add_atoms(model.quantified_constraints[i].when, read);
    add_atoms(model.quantified_constraints[i].where, read);
  }
  for (size_t i = 0; i < model.after_assertions.size(); ++i)
    add_atoms(model.after_assertions[i].condition, rule(RuleTable::After, i));
  // A qualifier names the first entity of that id; a bare column, that
  // column of every entity.
  for (size_t i = 0; i < model.temporal_properties.size(); ++i) {
    // A property is entered even if no column resolves; its empty set then matches no lookup. The
    // break below leaves only the loop over entities, so the remaining references are still
    // resolved.
    std::set<ColumnRef>& read = rule(RuleTable::Property, i);
    for (auto& [qualifier, column] : temporal_column_refs(model.temporal_properties[i]))
      for (auto [key, entity] : model.entities)
        if ((qualifier.empty() && find_column(entity, column)) || entity.id == qualifier) {
          read.emplace(key, column);
          if (!qualifier.empty()) break;
        }
  }
  return rules;
}

}  // namespace

void tla_warn_null_starts(const TlaBuildContext& context, const std::vector<TlaEntity>& entities) {
  const Model& model = context.model;
  std::vector<std::pair<RuleRef, std::set<ColumnRef>>> rules;
  for (const TlaEntity& entity : entities)
    for (const std::string& name : entity.starts_null) {
      // Built at the first column that starts null and reused for the later ones, so a model
      // without such columns never pays for the walk.
      if (rules.empty()) rules = columns_read(model);
      std::vector<std::string> readers;
      for (const auto& [rule, read] : rules)
        if (read.count({entity.entity, name})) readers.push_back(context.rule_words(rule));
      if (readers.empty()) continue;
      // Dereferenced without a check: a name in starts_null has to be a column of that same
      // entity.
      const ColumnDef& column = *find_column(model.entities.get(entity.entity), name);
      // Anything but an Enum is worded as a Bool, so starts_null may hold only these two kinds. An
      // Enum needs at least one variant for front() below.
      const bool enumerated = column.column_type.kind == ColumnTypeKind::Enum;
      // Where `states` starts it: the first variant, or false.
      const std::string start = enumerated ? column.column_type.variants.front() : "false";
      // Copied before pop_back destroys it. Readers a, b and c become "a, b and c read it ...
      // answer them apart"; a lone reader a leaves the list empty and gives "a reads it ... answer
      // it apart".
      const std::string last = readers.back();
      readers.pop_back();
      context.warnings.push_back(fmt::format(
          "{0}.{1} is nullable and {2}: a row of {0} starts with it null in `verify`, where `states`, which holds no "
          "null for {3}, starts it at {4}{5}; {6} {7} it, so `states` and `verify` may answer {8} apart\n"
          "  hint: give {1} a default, such as `@default({4})`, or set it in each use case that makes a row of {0}, "
          "to start both at one value",
          entity.entity_id, name, column.default_val ? "defaults to null" : "has no default",
          enumerated ? "an Enum" : "a Bool", start, enumerated ? ", its first variant" : "",
          readers.empty() ? last : fmt::format("{} and {}", fmt::join(readers, ", "), last),
          readers.empty() ? "reads" : "read", readers.empty() ? "it" : "them"));
    }
}

}  // namespace trovlet
