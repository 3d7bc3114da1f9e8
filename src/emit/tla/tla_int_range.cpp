#include "emit/tla/tla_int_range.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>

#include <fmt/format.h>

#include "core/check/comparison.h"
#include "emit/tla/tla_conditions.h"

namespace trovlet {

namespace {

// The columns the comparison effects compare, either side.
std::set<std::string_view> compared_columns(const EntityStatements& statements) {
  std::set<std::string_view> columns;
  for (const ComparisonEffect* effect : statements.comparison_effects) {
    columns.insert(effect->proposition.column);
    if (const auto* column = std::get_if<ComparisonRhs::Column>(&effect->proposition.rhs.value))
      columns.insert(column->name);
  }
  return columns;
}

std::optional<int64_t> integer_default(const EntityRecord& record, std::string_view column) {
  const ColumnDef* found = find_column(record, column);
  if (!found || !found->default_val || type_category(found->column_type) != TypeCategory::Numeric) return std::nullopt;
  return parse_integer_text(*found->default_val);
}

// The integer variables whose values are a fixed set: those only effects
// that set integers write, whose values are those the effects and the
// default give, and those no effect writes that have a default, which they
// keep.
std::set<std::string_view> fixed_columns(const EntityStatements& statements, const TlaEntity& entity,
                                         const EntityRecord& record) {
  std::set<std::string_view> fixed = tla_integer_effect_columns(statements);
  const std::set<std::string_view> compared = compared_columns(statements);
  for (const TlaVariable& variable : entity.variables)
    if (variable.kind == TlaVarKind::Int && !fixed.count(variable.column) && !compared.count(variable.column) &&
        integer_default(record, variable.column))
      fixed.insert(variable.column);
  for (std::string_view column : compared) fixed.erase(column);
  return fixed;
}

bool fits(int64_t value) { return value >= kTlcIntMin && value <= kTlcIntMax; }

// An integer variable, and whether its values are a fixed set (it starts
// at no value it likes, and no comparison effect moves it to any it
// allows).
struct IntegerTerm {
  EntityKey entity;
  std::string_view column;
  bool fixed = false;
};

// What the formulas ask of the range: the literals they compare integers
// with; the most integers one formula compares with each other that may
// take any value (each needs a value of its own between two literals); and
// whether some formula compares an integer whose values are a fixed set,
// which are then places to lie against too.
class RangeNeeds {
 public:
  void literal(int64_t value) { literals_.insert(value); }
  // An integer a comparison of the current formula sets against another
  // one; `side` tells apart two instances of one entity in one formula.
  void compared(const IntegerTerm& term, int side = 0) {
    if (term.fixed)
      compares_fixed_ = true;
    else
      compared_.insert(fmt::format("{}:{}:{}#{}", term.entity.index, term.entity.version, term.column, side));
  }
  // The clock: it moves to any later value.
  void compared_with_clock() { compared_.insert("now"); }
  void end_formula() {
    spread_ = std::max(spread_, compared_.size());
    compared_.clear();
  }

  const std::set<int64_t>& literals() const { return literals_; }
  size_t spread() const { return spread_; }
  bool compares_fixed() const { return compares_fixed_; }

 private:
  std::set<int64_t> literals_;
  std::set<std::string> compared_;
  size_t spread_ = 1;
  bool compares_fixed_ = false;
};

// The integer variables, by entity key, by entity id (the first exported
// entity of that id) and, for a column only one exported variable has, by
// the bare column.
class IntegerColumns {
 public:
  IntegerColumns(const Model& model, const TlaIndex& index, const std::vector<TlaEntity>& entities) {
    std::map<std::string_view, size_t> count;
    std::map<std::string_view, IntegerTerm> bare;
    for (const TlaEntity& entity : entities) {
      const std::set<std::string_view> effected =
          fixed_columns(index.statements(entity.entity), entity, model.entities.get(entity.entity));
      for (const TlaVariable& variable : entity.variables) {
        ++count[variable.column];
        if (variable.kind == TlaVarKind::Proposition) propositions_.emplace(entity.entity, variable.column);
        if (variable.kind != TlaVarKind::Int) continue;
        IntegerTerm term{entity.entity, variable.column, effected.count(variable.column) != 0};
        by_key_.emplace(std::pair{entity.entity, term.column}, term);
        by_id_.emplace(std::pair{std::string_view(entity.entity_id), term.column}, term);
        bare.emplace(term.column, term);
      }
    }
    for (const auto& [column, term] : bare)
      if (count[column] == 1) bare_.emplace(column, term);
  }

  bool proposition(EntityKey entity, const std::string& column) const {
    return propositions_.count({entity, column}) != 0;
  }
  const IntegerTerm* find(EntityKey entity, std::string_view column) const {
    auto found = by_key_.find({entity, column});
    return found == by_key_.end() ? nullptr : &found->second;
  }
  const IntegerTerm* find(const std::optional<std::string>& entity, std::string_view column) const {
    if (!entity) {
      auto found = bare_.find(column);
      return found == bare_.end() ? nullptr : &found->second;
    }
    auto found = by_id_.find({*entity, column});
    return found == by_id_.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::pair<EntityKey, std::string_view>, IntegerTerm> by_key_;
  std::map<std::pair<std::string_view, std::string_view>, IntegerTerm> by_id_;
  std::map<std::string_view, IntegerTerm> bare_;
  std::set<std::pair<EntityKey, std::string>> propositions_;
};

// Notes a comparison of two terms when both are integer variables.
void note_pair(RangeNeeds& needs, const IntegerTerm* left, int left_side, const IntegerTerm* right, int right_side) {
  if (!left || !right) return;
  needs.compared(*left, left_side);
  needs.compared(*right, right_side);
}

// The atoms of a cross-entity formula; `side` tells apart the two instances
// of an entity a quantifier relates to itself.
void note_atoms(RangeNeeds& needs, const IntegerColumns& integers, const std::vector<ConditionAtom>& atoms,
                int side = 0) {
  for (const ConditionAtom& atom : atoms) {
    if (const auto* value = std::get_if<ConditionAtom::Value>(&atom.atom)) {
      if (const auto* integer = std::get_if<EffectValue::Int>(&value->value.value)) needs.literal(integer->value);
      continue;
    }
    const auto& compare = std::get<ConditionAtom::Compare>(atom.atom);
    if (const auto* integer = std::get_if<QualifiedRhs::Int>(&compare.rhs.value)) {
      needs.literal(integer->value);
    } else if (const auto* column = std::get_if<QualifiedRhs::Column>(&compare.rhs.value)) {
      note_pair(needs, integers.find(compare.entity, compare.column), side,
                integers.find(column->entity, column->column), side);
    } else if (const IntegerTerm* term = integers.find(compare.entity, compare.column)) {
      needs.compared(*term, side);
      needs.compared_with_clock();
    }
  }
}

// One entity's rules and comparison effects: only the comparisons written
// over integer variables count; the others are propositions. A comparison
// effect must find values that make its comparison come out as it says,
// also against the clock where it starts.
void note_entity_rules(RangeNeeds& needs, const TlaIndex& index, const IntegerAxes& axes,
                       const IntegerColumns& integers, const TlaEntity& entity) {
  auto note = [&](const std::vector<ValueAtom>& atoms, const std::vector<ComparisonProposition>& comparisons) {
    for (const ValueAtom& atom : atoms)
      if (const auto* integer = std::get_if<EffectValue::Int>(&atom.value.value);
          integer && integers.find(entity.entity, atom.column))
        needs.literal(integer->value);
    for (const ComparisonProposition& comparison : comparisons) {
      const IntegerTerm* left = integers.find(entity.entity, comparison.column);
      const std::string key = comparison_key_text(comparison);
      // A comparison over columns the module holds no values of is a
      // proposition.
      if (!axes.is_integer_comparison(entity.entity, key) && (!left || integers.proposition(entity.entity, "__cmp:" + key))) continue;
      if (const auto* integer = std::get_if<ComparisonRhs::Int>(&comparison.rhs.value)) {
        needs.literal(integer->value);
      } else if (const auto* column = std::get_if<ComparisonRhs::Column>(&comparison.rhs.value)) {
        note_pair(needs, left, 0, integers.find(entity.entity, column->name), 0);
      } else if (left) {
        needs.compared(*left);
        needs.compared_with_clock();
      }
    }
  };
  const EntityStatements& statements = index.statements(entity.entity);
  for (const InvariantRule* rule : statements.invariants) {
    note(rule->when_atoms, rule->when_comparisons);
    note(rule->then_atoms, rule->then_comparisons);
    needs.end_formula();
  }
  for (const auto* table : {&statements.forbidden, &statements.required, &statements.exclusive})
    for (const EntityRule* rule : *table) {
      note(rule->condition.atoms, rule->condition.comparisons);
      needs.end_formula();
    }
  for (const ComparisonEffect* effect : statements.comparison_effects) {
    note({}, {effect->proposition});
    if (std::holds_alternative<ComparisonRhs::Now>(effect->proposition.rhs.value) &&
        integers.find(entity.entity, effect->proposition.column))
      needs.literal(0);
    needs.end_formula();
  }
}

void note_temporal(RangeNeeds& needs, const IntegerColumns& integers, const std::vector<TemporalProperty>& properties) {
  auto note = [&](const TemporalExpr& expr) {
    for (const TemporalExpr::Node& node : expr.nodes) {
      const auto* atom = std::get_if<TemporalExpr::Atom>(&node);
      if (!atom) continue;
      const TemporalRhs& rhs = atom->atom.rhs;
      if (const auto* integer = std::get_if<TemporalRhs::Int>(&rhs.value)) {
        needs.literal(integer->value);
      } else if (const auto* value = std::get_if<TemporalRhs::Value>(&rhs.value)) {
        if (const auto* number = std::get_if<EffectValue::Int>(&value->value.value)) needs.literal(number->value);
      } else {
        const auto& column = std::get<TemporalRhs::Column>(rhs.value);
        note_pair(needs, integers.find(atom->atom.entity, atom->atom.column), 0,
                  integers.find(column.entity, column.column), 0);
      }
    }
  };
  for (const TemporalProperty& property : properties) {
    if (const auto* always = std::get_if<PropertyFormula::Always>(&property.formula.formula)) {
      note(always->expr);
    } else if (const auto* eventually = std::get_if<PropertyFormula::Eventually>(&property.formula.formula)) {
      note(eventually->expr);
    } else {
      const auto& leads_to = std::get<PropertyFormula::LeadsTo>(property.formula.formula);
      note(leads_to.antecedent);
      note(leads_to.consequent);
    }
    needs.end_formula();
  }
}

// The values the integer variables effects set to integers, or no effect
// writes, can hold: their defaults (0 without one) and what the effects set
// them to; of those whose values are a fixed set (`only_fixed`), or of all
// that effects set.
std::set<int64_t> set_values(const Model& model, const TlaIndex& index, const std::vector<TlaEntity>& entities,
                             bool only_fixed) {
  std::set<int64_t> values;
  for (const TlaEntity& entity : entities) {
    const EntityRecord& record = model.entities.get(entity.entity);
    const EntityStatements& statements = index.statements(entity.entity);
    const std::set<std::string_view> effected =
        only_fixed ? fixed_columns(statements, entity, record) : tla_integer_effect_columns(statements);
    for (const TlaVariable& variable : entity.variables) {
      if (variable.kind != TlaVarKind::Int || !effected.count(variable.column)) continue;
      for (const SetEffect* effect : statements.set_effects)
        if (const auto* integer = std::get_if<EffectValue::Int>(&effect->value.value);
            integer && effect->column == variable.column)
          values.insert(integer->value);
      values.insert(integer_default(record, variable.column).value_or(0));
    }
  }
  return values;
}

// Adds values from `from` on, one step at a time in `step`'s direction,
// until `count` values lie in [low, high], never past the bounds or
// beyond TLC's integers.
void fill(std::set<int64_t>& range, int64_t low, int64_t high, size_t count, int64_t from, int64_t step) {
  if (low > high) return;
  size_t present = static_cast<size_t>(std::distance(range.lower_bound(low), range.upper_bound(high)));
  for (int64_t value = from; present < count && value >= low && value <= high && fits(value); value += step)
    if (range.insert(value).second) ++present;
}

// How many values a comparison effect may need above the clock (a date set
// after now): as many as the integer variables the entity's comparison
// effects compare. Below it, where the clock starts, the range holds as
// many already: 0 is a place to lie against (note_entity_rules).
size_t clock_room(const TlaIndex& index, const IntegerColumns& integers, const std::vector<TlaEntity>& entities) {
  size_t room = 0;
  for (const TlaEntity& entity : entities) {
    const EntityStatements& statements = index.statements(entity.entity);
    size_t compared = 0;
    for (std::string_view column : compared_columns(statements))
      if (integers.find(entity.entity, column)) ++compared;
    bool above = false;
    for (const ComparisonEffect* effect : statements.comparison_effects) {
      const ComparisonProposition& comparison = effect->proposition;
      if (!std::holds_alternative<ComparisonRhs::Now>(comparison.rhs.value) ||
          !integers.find(entity.entity, comparison.column))
        continue;
      // The relation the effect makes hold: `>` true and `<=` false put the
      // date after now.
      const CmpOp op = comparison.op;
      above |= effect->value ? op == CmpOp::Gt : op == CmpOp::Le;
    }
    if (above) room = std::max(room, compared);
  }
  return room;
}

}  // namespace

std::set<std::string_view> tla_integer_effect_columns(const EntityStatements& statements) {
  std::set<std::string_view> columns;
  for (const SetEffect* effect : statements.set_effects)
    if (std::holds_alternative<EffectValue::Int>(effect->value.value)) columns.insert(effect->column);
  return columns;
}

std::vector<int64_t> tla_int_range_extras(const Model& model, const TlaIndex& index, const IntegerAxes& axes,
                                          const std::vector<TlaEntity>& entities,
                                          std::optional<int64_t>& clock_top) {
  std::set<int64_t> range;
  for (int64_t value = 0; value <= kTlaIntMax; ++value) range.insert(value);
  const std::set<int64_t> fixed = set_values(model, index, entities, true);
  // Every value an effect sets: TypeOK holds on them.
  std::set<int64_t> given = set_values(model, index, entities, false);
  // The defaults of the integer variables: TypeOK holds on them.
  for (const TlaEntity& entity : entities) {
    const EntityRecord& record = model.entities.get(entity.entity);
    for (const TlaVariable& variable : entity.variables)
      if (variable.kind == TlaVarKind::Int)
        if (const ColumnDef* column = find_column(record, variable.column);
            column && column->default_val && type_category(column->column_type) == TypeCategory::Numeric)
          if (std::optional<int64_t> value = parse_integer_text(*column->default_val)) given.insert(*value);
  }
  for (int64_t value : given)
    if (fits(value)) range.insert(value);

  RangeNeeds needs;
  const IntegerColumns integers(model, index, entities);
  for (const TlaEntity& entity : entities) note_entity_rules(needs, index, axes, integers, entity);
  for (const MultiEntityForbidden& constraint : model.multi_entity_forbidden) {
    note_atoms(needs, integers, constraint.condition);
    needs.end_formula();
  }
  for (const MultiEntityInvariant& constraint : model.multi_entity_invariants) {
    note_atoms(needs, integers, constraint.when);
    note_atoms(needs, integers, constraint.then);
    needs.end_formula();
  }
  for (const QuantifiedConstraint& constraint : model.quantified_constraints) {
    note_atoms(needs, integers, constraint.when);
    // An entity related to itself: the related instance is another integer.
    const int side = constraint.from_entity == constraint.to_entity ? 1 : 0;
    note_atoms(needs, integers, constraint.where, side);
    needs.end_formula();
  }
  for (const AfterAssertion& assertion : model.after_assertions) {
    // Both sides are the values after the step. A comparison over columns
    // the module holds no values of is a proposition.
    std::vector<ConditionAtom> atoms;
    for (const ConditionAtom& atom : assertion.condition) {
      const auto* compare = std::get_if<ConditionAtom::Compare>(&atom.atom);
      if (!compare || !integers.proposition(compare->entity, tla_proposition_column(*compare))) atoms.push_back(atom);
    }
    note_atoms(needs, integers, atoms);
    needs.end_formula();
  }
  note_temporal(needs, integers, model.temporal_properties);

  // Where an integer is compared with one only effects set, that one's
  // values are places the other must be able to lie against too.
  std::set<int64_t> anchors = needs.literals();
  if (needs.compares_fixed()) anchors.insert(fixed.begin(), fixed.end());
  const size_t spread = needs.spread();
  std::vector<int64_t> held;
  for (int64_t anchor : anchors)
    if (fits(anchor)) {
      range.insert(anchor);
      held.push_back(anchor);
    }
  if (held.empty()) {
    fill(range, 0, kTlcIntMax, spread, kTlaIntMax + 1, 1);
  } else {
    fill(range, kTlcIntMin, held.front() - 1, spread, held.front() - 1, -1);
    for (size_t i = 0; i + 1 < held.size(); ++i)
      fill(range, held[i] + 1, held[i + 1] - 1, spread, held[i] + 1, 1);
    if (held.back() < kTlcIntMax) fill(range, held.back() + 1, kTlcIntMax, spread, held.back() + 1, 1);
  }
  if (axes.uses_clock) {
    const size_t room = clock_room(index, integers, entities);
    const int64_t high = *range.rbegin();
    if (room != 0) clock_top = high;
    for (size_t i = 1; i <= room && fits(high + static_cast<int64_t>(i)); ++i)
      range.insert(high + static_cast<int64_t>(i));
  }
  std::vector<int64_t> extras;
  for (int64_t value : range)
    if (value < 0 || value > kTlaIntMax) extras.push_back(value);
  return extras;
}

}  // namespace trovlet
