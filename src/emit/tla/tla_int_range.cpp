#include "emit/tla/tla_int_range.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/check/comparison.h"
#include "emit/tla/tla_changes.h"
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
  // A chain of comparisons that needs `count` distinct values in a row.
  void levels(size_t count) { spread_ = std::max(spread_, count); }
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

// The order one step's comparison effects put the clock and an entity's
// integer variables in. Node 0 is the clock; an edge says that `to` lies at
// or above `from`, strictly above where `strict`.
struct OrderEdge {
  size_t from = 0;
  size_t to = 0;
  bool strict = false;
};

// What one step asks of the range: how many values its longest chain up
// from the clock needs above it, and down from it below it; how many
// distinct values its whole chain needs; and whether no values make its
// comparisons all come out as it drives them.
struct StepChain {
  size_t above = 0;
  size_t below = 0;
  size_t levels = 1;
  bool contradicts = false;
};

// The strongly connected parts of a graph (Tarjan's, with a stack of its
// own rather than recursion, so that a long chain cannot overflow the
// call stack). An edge leads from a part to one of a lower or equal id.
std::vector<size_t> strong_parts(const std::vector<std::vector<size_t>>& out, size_t& count) {
  constexpr size_t kNone = SIZE_MAX;
  const size_t n = out.size();
  std::vector<size_t> index(n, kNone), low(n, 0), part(n, kNone), stack;
  std::vector<std::pair<size_t, size_t>> calls;  // node, next edge to visit
  size_t next = 0;
  count = 0;
  for (size_t root = 0; root < n; ++root) {
    if (index[root] != kNone) continue;
    index[root] = low[root] = next++;
    stack.push_back(root);
    calls.emplace_back(root, 0);
    while (!calls.empty()) {
      const size_t v = calls.back().first;
      if (calls.back().second < out[v].size()) {
        const size_t w = out[v][calls.back().second++];
        if (index[w] == kNone) {
          index[w] = low[w] = next++;
          stack.push_back(w);
          calls.emplace_back(w, 0);
        } else if (part[w] == kNone) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      if (low[v] == index[v]) {
        size_t w = kNone;
        do {
          w = stack.back();
          stack.pop_back();
          part[w] = count;
        } while (w != v);
        ++count;
      }
      calls.pop_back();
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[v]);
    }
  }
  return part;
}

// The chains of one step: longest paths over the parts of its order graph,
// where a strict edge inside a part is a cycle no values satisfy.
StepChain step_chain(size_t nodes, const std::vector<OrderEdge>& edges) {
  StepChain chain;
  std::vector<std::vector<size_t>> out(nodes);
  for (const OrderEdge& edge : edges) out[edge.from].push_back(edge.to);
  size_t count = 0;
  const std::vector<size_t> part = strong_parts(out, count);
  std::vector<std::vector<const OrderEdge*>> leaving(count);
  for (const OrderEdge& edge : edges) {
    if (part[edge.from] == part[edge.to]) {
      chain.contradicts |= edge.strict;
      continue;
    }
    leaving[part[edge.from]].push_back(&edge);
  }
  // From the clock up, and to it from below; -1 where no chain leads.
  std::vector<int64_t> up(count, -1), down(count, -1), longest(count, 0);
  up[part[0]] = 0;
  down[part[0]] = 0;
  for (size_t p = count; p-- > 0;)
    for (const OrderEdge* edge : leaving[p]) {
      const size_t q = part[edge->to];
      const int64_t step = edge->strict ? 1 : 0;
      if (up[p] >= 0) up[q] = std::max(up[q], up[p] + step);
      longest[q] = std::max(longest[q], longest[p] + step);
    }
  for (size_t p = 0; p < count; ++p)
    for (const OrderEdge* edge : leaving[p])
      if (down[part[edge->to]] >= 0)
        down[p] = std::max(down[p], down[part[edge->to]] + (edge->strict ? 1 : 0));
  for (size_t p = 0; p < count; ++p) {
    chain.above = std::max(chain.above, static_cast<size_t>(std::max<int64_t>(up[p], 0)));
    chain.below = std::max(chain.below, static_cast<size_t>(std::max<int64_t>(down[p], 0)));
    chain.levels = std::max(chain.levels, static_cast<size_t>(longest[p]) + 1);
  }
  return chain;
}

// The comparison that holds where `op` does not.
CmpOp negated(CmpOp op) {
  switch (op) {
    case CmpOp::Lt: return CmpOp::Ge;
    case CmpOp::Gt: return CmpOp::Le;
    case CmpOp::Le: return CmpOp::Gt;
    case CmpOp::Ge: return CmpOp::Lt;
    case CmpOp::Eq: return CmpOp::Ne;
    case CmpOp::Ne: return CmpOp::Eq;
  }
  return op;
}

// The comparison effects of one step on an entity, which drives them
// together: those the use case states and those of the events it raises.
// What an event no use case raises drives never happens.
std::map<UseCaseKey, std::vector<const ComparisonEffect*>> step_effects(const TlaIndex& index,
                                                                        const EntityStatements& statements) {
  std::map<UseCaseKey, std::vector<const ComparisonEffect*>> steps;
  for (const ComparisonEffect* effect : statements.comparison_effects) {
    if (std::optional<UseCaseKey> usecase = effect->actor.as<NodeKind::UseCase>()) {
      steps[*usecase].push_back(effect);
    } else if (std::optional<EventKey> event = effect->actor.as<NodeKind::Event>()) {
      auto raisers = index.raisers.find(*event);
      if (raisers == index.raisers.end()) continue;
      for (UseCaseKey raiser : raisers->second) {
        std::vector<const ComparisonEffect*>& effects = steps[raiser];
        if (effects.empty() || effects.back() != effect) effects.push_back(effect);
      }
    }
  }
  return steps;
}

// A comparison of a step with an integer literal: `column op value`.
struct LiteralBound {
  size_t node = 0;
  CmpOp op = CmpOp::Eq;
  int64_t value = 0;
};

// One step of one entity, as the range sees it.
struct DrivenStep {
  const TlaEntity* entity = nullptr;
  UseCaseKey usecase;
  StepChain chain;
  std::vector<std::string> driven;        // "`a>now` true", ...
  std::vector<std::string_view> columns;  // the variables it orders: node i + 1
  std::vector<OrderEdge> edges;
  std::vector<LiteralBound> literals;
  std::set<std::string_view> present;  // the columns it sets present, never null
};

// Whether integers satisfy a step's comparisons with integer literals and
// between its variables: x_to >= x_from + w over the variables and a node
// fixed at 0 for the literals, satisfiable where no cycle adds up above 0
// (Bellman-Ford over longest paths). Dates, the only columns compared with
// the clock, are never compared with literals, so the clock stays free.
// None where the graph is too large to tell within a bounded time.
std::optional<bool> satisfiable(const DrivenStep& step) {
  struct Weighted {
    size_t from, to;
    int64_t weight;
  };
  const size_t zero = step.columns.size() + 1;
  std::vector<Weighted> edges;
  for (const OrderEdge& edge : step.edges) edges.push_back({edge.from, edge.to, edge.strict ? 1 : 0});
  for (const LiteralBound& bound : step.literals) {
    // x >= v + 1 is the edge zero -> x of weight v + 1; x <= v - 1 the edge
    // x -> zero of weight 1 - v.
    const int64_t v = bound.value;
    switch (bound.op) {
      case CmpOp::Gt: edges.push_back({zero, bound.node, v + 1}); break;
      case CmpOp::Ge: edges.push_back({zero, bound.node, v}); break;
      case CmpOp::Lt: edges.push_back({bound.node, zero, 1 - v}); break;
      case CmpOp::Le: edges.push_back({bound.node, zero, -v}); break;
      case CmpOp::Eq:
        edges.push_back({zero, bound.node, v});
        edges.push_back({bound.node, zero, -v});
        break;
      case CmpOp::Ne: break;
    }
  }
  const size_t nodes = zero + 1;
  constexpr size_t kMostRelaxations = 1000000;
  if (nodes * edges.size() > kMostRelaxations) return std::nullopt;
  std::vector<int64_t> longest(nodes, 0);
  for (size_t round = 0; round <= nodes; ++round) {
    bool moved = false;
    for (const Weighted& edge : edges)
      if (longest[edge.from] + edge.weight > longest[edge.to]) {
        longest[edge.to] = longest[edge.from] + edge.weight;
        moved = true;
      }
    if (!moved) return true;
  }
  return false;
}

// The columns a use case's step sets present and never null, where its
// sets(...) take effect: the comparisons it drives over them must then hold
// of a value, and null no longer stands in for one.
std::set<std::string_view> present_columns(const TlaIndex& index, const EntityStatements& statements,
                                           UseCaseKey usecase) {
  std::vector<NodeId> sources{NodeId(usecase)};
  if (auto raised = index.raised.find(usecase); raised != index.raised.end())
    for (EventKey event : raised->second) sources.push_back(NodeId(event));
  std::set<std::string_view> present, null;
  for (NodeId source : sources)
    for (const SetEffect* effect : effects_of(statements.set_effects_by_source, source)) {
      if (std::holds_alternative<EffectValue::Present>(effect->value.value)) present.insert(effect->column);
      if (std::holds_alternative<EffectValue::Null>(effect->value.value)) null.insert(effect->column);
    }
  for (std::string_view column : null) present.erase(column);
  return present;
}

// Every step that drives comparisons over integer variables, in entity and
// then use case order. A comparison the module does not hold as integers
// (a proposition, or one over a column without a variable) orders nothing;
// nor does one that null satisfies (driven false, or `!=`, over a column
// that may be null), since the step may always take null, unless the step
// also sets the column present.
std::vector<DrivenStep> driven_steps(const Model& model, const TlaIndex& index, const IntegerColumns& integers,
                                     const std::vector<TlaEntity>& entities) {
  std::vector<DrivenStep> steps;
  for (const TlaEntity& entity : entities) {
    std::set<std::string_view> nullable;
    for (const TlaVariable& variable : entity.variables)
      if (!variable.null_value.empty()) nullable.insert(variable.column);
    const EntityStatements& statements = index.statements(entity.entity);
    const std::unordered_set<UseCaseKey> applying = tla_sets_applying(model, index, entity.entity);
    for (const auto& [usecase, effects] : step_effects(index, statements)) {
      DrivenStep step{&entity, usecase, {}, {}, {}, {}, {}, {}};
      if (applying.count(usecase)) step.present = present_columns(index, statements, usecase);
      auto may_be_null_column = [&](std::string_view column) {
        return nullable.count(column) != 0 && step.present.count(column) == 0;
      };
      std::map<std::string_view, size_t> nodes;
      auto node = [&](std::string_view column) {
        auto [at, fresh] = nodes.try_emplace(column, step.columns.size() + 1);
        if (fresh) step.columns.push_back(column);
        return at->second;
      };
      for (const ComparisonEffect* effect : effects) {
        const ComparisonProposition& comparison = effect->proposition;
        if (integers.proposition(entity.entity, "__cmp:" + comparison_key_text(comparison)) ||
            !integers.find(entity.entity, comparison.column))
          continue;
        std::optional<size_t> right;
        bool may_be_null = may_be_null_column(comparison.column);
        if (std::holds_alternative<ComparisonRhs::Now>(comparison.rhs.value)) {
          right = 0;
        } else if (const auto* column = std::get_if<ComparisonRhs::Column>(&comparison.rhs.value)) {
          if (!integers.find(entity.entity, column->name)) continue;
          right = node(column->name);
          may_be_null |= may_be_null_column(column->name);
        }
        const size_t left = node(comparison.column);
        step.driven.push_back(fmt::format("`{}` {}", comparison_key_text(comparison), effect->value));
        // The relation the effect makes hold: `a > b` false is `a <= b`.
        const CmpOp op = effect->value ? comparison.op : negated(comparison.op);
        if (may_be_null && (!effect->value || op == CmpOp::Ne)) continue;
        if (const auto* integer = std::get_if<ComparisonRhs::Int>(&comparison.rhs.value)) {
          step.literals.push_back({left, op, integer->value});
          continue;
        }
        if (!right) continue;
        switch (op) {
          case CmpOp::Gt: step.edges.push_back({*right, left, true}); break;
          case CmpOp::Ge: step.edges.push_back({*right, left, false}); break;
          case CmpOp::Lt: step.edges.push_back({left, *right, true}); break;
          case CmpOp::Le: step.edges.push_back({left, *right, false}); break;
          case CmpOp::Eq:
            step.edges.push_back({left, *right, false});
            step.edges.push_back({*right, left, false});
            break;
          // A value apart from another: one on either side always is,
          // but not apart from itself.
          case CmpOp::Ne: step.chain.contradicts |= left == *right; break;
        }
      }
      if (step.driven.empty()) continue;
      const bool contradicts = step.chain.contradicts;
      step.chain = step_chain(step.columns.size() + 1, step.edges);
      step.chain.contradicts |= contradicts;
      steps.push_back(std::move(step));
    }
  }
  return steps;
}

// Where a step's comparisons have no values in the range, the step gives
// its variables any: the warning says so, since the model's step does not.
void warn_unmet(const Model& model, const DrivenStep& step, std::string_view why,
                std::vector<std::string>& warnings) {
  std::vector<std::string_view> present;
  for (std::string_view column : step.columns)
    if (step.present.count(column)) present.push_back(column);
  const std::string sets =
      present.empty() ? "" : fmt::format(" and sets {} present", fmt::join(present, ", "));
  warnings.push_back(fmt::format("{}: {} drives {}{}; {} the step gives {} any values, so a counterexample through "
                                 "it may be one the model does not allow",
                                 step.entity->entity_id, model.usecases.get(step.usecase).id,
                                 fmt::join(step.driven, ", "), sets, why, fmt::join(step.columns, ", ")));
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
                                          std::optional<int64_t>& clock_top, std::vector<std::string>& warnings) {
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
  // A step that drives integers against literals needs, between and around
  // them, room for its whole chain.
  const std::vector<DrivenStep> steps = driven_steps(model, index, integers, entities);
  for (const DrivenStep& step : steps)
    if (!step.literals.empty() && !step.chain.contradicts) needs.levels(step.chain.levels);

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
  // A step's chain of integers set from each other alone has its values in
  // a row anywhere.
  size_t longest = 0;
  for (const DrivenStep& step : steps)
    if (!step.chain.contradicts && step.literals.empty()) longest = std::max(longest, step.chain.levels);
  fill(range, kTlcIntMin, kTlcIntMax, longest, *range.rbegin() + 1, 1);
  if (axes.uses_clock) {
    // A step's chain of dates set from the clock has its values at every
    // clock value: above the clock's top and below where it starts, 0, as
    // far as the chain reaches.
    size_t above = 0, below = 0;
    for (const DrivenStep& step : steps)
      if (!step.chain.contradicts) {
        above = std::max(above, step.chain.above);
        below = std::max(below, step.chain.below);
      }
    fill(range, kTlcIntMin, -1, below, -1, -1);
    const int64_t high = *range.rbegin();
    if (above != 0) clock_top = high;
    for (size_t i = 1; i <= above && fits(high + static_cast<int64_t>(i)); ++i)
      range.insert(high + static_cast<int64_t>(i));
  }
  for (const DrivenStep& step : steps) {
    std::optional<bool> met = !step.chain.contradicts;
    if (*met && !step.literals.empty()) met = satisfiable(step);
    if (!met)
      warn_unmet(model, step, "where no values make these all come out so (too many to tell here),", warnings);
    else if (!*met)
      warn_unmet(model, step, "no values make these all come out so, and", warnings);
  }
  std::vector<int64_t> extras;
  for (int64_t value : range)
    if (value < 0 || value > kTlaIntMax) extras.push_back(value);
  return extras;
}

}  // namespace trovlet
