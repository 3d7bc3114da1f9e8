/*
 * Turns comparisons between an entity's columns into TLA+ text for actions and Init, and into
 * warnings. The form functions decide whether columns are compared by their own values or through
 * a proposition. TlaConstrainedStep first resolves a step's comparisons to variables and fixes
 * their order; allowed() then writes one formula over whatever terms it is handed, so the same
 * rules serve the bound `v` of a set and the variables themselves in Init. A step keeps pointers
 * into the entity and the comparisons, so both must outlive it, and the entity's variable list
 * must not be reallocated meanwhile.
 */
#include "emit/tla/tla_compare.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/check/comparison.h"
#include "emit/tla/tla_actions.h"
#include "emit/tla/tla_conditions.h"
#include "emit/tla/tla_text.h"

namespace trovlet {

namespace {

// Whether the module holds the column as an integer when it is compared:
// numbers and dates by their order, strings by equality alone.
bool integer_held(const ColumnDef& column) {
  // Strings are let in by kind, whatever their category, because integers can stand for them as
  // long as they are only tested for equality.
  return column.column_type.kind == ColumnTypeKind::String || type_category(column.column_type) != TypeCategory::Equality;
}

}  // namespace

// Resolves column names before choosing the form. A name the entity lacks, on either side, falls
// back to Proposition, while an integer and the clock both pass as a null right column.
TlaComparisonForm tla_comparison_form(const EntityRecord& entity, const ComparisonProposition& comparison) {
  const ColumnDef* left = find_column(entity, comparison.column);
  if (!left) return TlaComparisonForm::Proposition;
  const auto* column = std::get_if<ComparisonRhs::Column>(&comparison.rhs.value);
  if (!column) return tla_comparison_form(*left, nullptr);
  const ColumnDef* right = find_column(entity, column->name);
  return right ? tla_comparison_form(*left, right) : TlaComparisonForm::Proposition;
}

// The order of the tests matters: Bool and Enum pairs are settled first, then a string against a
// non-string is turned away, and what is left must share a type category. Date with DateTime comes
// out as Integers, String with Enum as Proposition.
TlaComparisonForm tla_comparison_form(const ColumnDef& left, const ColumnDef* right) {
  // Against an integer or the clock: a number or a date.
  if (!right) return integer_held(left) ? TlaComparisonForm::Integers : TlaComparisonForm::Proposition;
  if (left.column_type.kind == ColumnTypeKind::Bool && right->column_type.kind == ColumnTypeKind::Bool)
    return TlaComparisonForm::Booleans;
  // Two Enums hold their variants, which TLC compares as strings; a
  // nullable one is held with null beside them.
  if (left.column_type.kind == ColumnTypeKind::Enum && right->column_type.kind == ColumnTypeKind::Enum)
    return TlaComparisonForm::Enums;
  // Two columns of one kind of value: both numbers, both dates, or both
  // strings.
  const bool strings = left.column_type.kind == ColumnTypeKind::String;
  // integer_held accepts a string on the left whatever its category, so a category match alone
  // could pair it with a column that is no string.
  if (strings != (right->column_type.kind == ColumnTypeKind::String)) return TlaComparisonForm::Proposition;
  if (integer_held(left) && type_category(left.column_type) == type_category(right->column_type))
    return TlaComparisonForm::Integers;
  return TlaComparisonForm::Proposition;
}

// The left column comes first, an order the warning about moved columns relies on. A column
// compared with itself is listed twice.
std::vector<std::string> tla_compared_columns(const ComparisonProposition& comparison) {
  std::vector<std::string> columns{comparison.column};
  if (const auto* column = std::get_if<ComparisonRhs::Column>(&comparison.rhs.value)) columns.push_back(column->name);
  return columns;
}

// Works in two passes, since indices into variables_ exist only once every constrained variable is
// known: the first collects variables and the comparisons that can be written, the second orders
// the variables and turns pointers into indices.
TlaConstrainedStep::TlaConstrainedStep(const TlaEntity& entity, const std::vector<TlaConstraint>& constraints,
                                       const std::vector<TlaGivenValue>& given) {
  auto find = [&](std::string_view column) -> const TlaVariable* {
    for (const TlaVariable& variable : entity.variables)
      if (variable.column == column) return &variable;
    return nullptr;
  };
  // May hold a variable more than once, as when `n < m` and `m > now` both name m; the pass in
  // entity order below drops the repeats.
  std::vector<const TlaVariable*> found;
  struct Pending {
    const TlaConstraint* constraint;
    const TlaVariable* left;
    const TlaVariable* right;
  };
  std::vector<Pending> pending;
  for (const TlaConstraint& constraint : constraints) {
    const ComparisonProposition& comparison = *constraint.comparison;
    const TlaVariable* left = find(comparison.column);
    const TlaVariable* right = nullptr;
    // Turns false when a compared column has no variable. The comparison is then left out of the
    // formula, but a column that does have a variable is still constrained and so free to move.
    bool written = left != nullptr;
    if (const auto* column = std::get_if<ComparisonRhs::Column>(&comparison.rhs.value)) {
      right = find(column->name);
      written = written && right;
    }
    // A variable the comparison cannot be written over still changes: to
    // any value, where the model gives it one the module cannot read.
    for (const TlaVariable* variable : {left, right})
      if (variable) found.push_back(variable);
    // A trial run: what counts is whether a text comes back, so "0" can stand for any integer or
    // the clock. Testing `written` first keeps null variables from being dereferenced.
    if (written && tla_compare_terms(tla_term(*left, left->name), comparison.op,
                                     right ? tla_term(*right, right->name) : tla_literal_term("0")))
      pending.push_back({&constraint, left, right});
  }
  // Entity order settles the tuple positions: with n before m in the entity, n is v[1] and m is
  // v[2], whichever comparison came first.
  for (const TlaVariable& variable : entity.variables)
    if (std::find(found.begin(), found.end(), &variable) != found.end()) variables_.push_back(&variable);
  // The search cannot fail, because both sides of a pending comparison were put in `found` before
  // it was queued.
  auto index_of = [&](const TlaVariable* variable) {
    return static_cast<size_t>(std::find(variables_.begin(), variables_.end(), variable) - variables_.begin());
  };
  for (const Pending& p : pending) {
    Compared compared{p.constraint->comparison, p.constraint->holds, index_of(p.left), std::nullopt};
    if (p.right) compared.right = index_of(p.right);
    compared_.push_back(compared);
  }
  // Matched by variable name, not column name. A value given to a variable no comparison touches
  // is dropped here, as it needs no either-or.
  for (const TlaGivenValue& value : given)
    for (size_t i = 0; i < variables_.size(); ++i)
      if (variables_[i]->name == value.variable) given_.push_back({i, value.values, value.present});
}

// `terms` must run parallel to variables_, since both are read by the same index.
std::string TlaConstrainedStep::allowed(const std::vector<std::string>& terms, std::string_view now) const {
  std::vector<std::string> conjuncts;
  for (const Compared& compared : compared_) {
    const TlaTerm right =
        compared.right ? tla_term(*variables_[*compared.right], terms[*compared.right])
        : std::holds_alternative<ComparisonRhs::Now>(compared.comparison->rhs.value)
            ? tla_literal_term(std::string(now))
            : tla_literal_term(comparison_rhs_text(compared.comparison->rhs));
    // The constructor kept only comparisons TLC can write.
    const std::string text =
        tla_compare_terms(tla_term(*variables_[compared.left], terms[compared.left]), compared.comparison->op, right)
            .value_or("FALSE");
    // An effect that drives a comparison false negates its whole text: `n <= 3` driven false gives
    // `~(v <= 3)`.
    conjuncts.push_back(compared.holds ? text : fmt::format("~({})", text));
  }
  // The never-null conditions are kept apart from the comparisons because they must bind both
  // sides of the disjunction built below, not just the compared side.
  std::vector<std::string> never_null, values;
  bool either = false;
  for (const Given& given : given_) {
    const TlaVariable& variable = *variables_[given.variable];
    std::optional<std::string> other = alternative(given, terms[given.variable]);
    if (!other) {
      if (!variable.null_value.empty())
        never_null.push_back(fmt::format("{} # {}", terms[given.variable], variable.null_value));
      continue;
    }
    // Set even when the text is empty: any value at all is still an alternative, one that adds no
    // condition to its side.
    either = true;
    if (!other->empty()) values.push_back(std::move(*other));
  }
  if (!either) {
    conjuncts.insert(conjuncts.end(), never_null.begin(), never_null.end());
    return conjuncts.empty() ? "TRUE" : fmt::format("{}", fmt::join(conjuncts, " /\\ "));
  }
  // Given values are joined with "and", so the second side takes them together and ignores the
  // comparisons. With n < m driven true and m given 4, the result is `(v[1] < v[2]) \/ (v[2] =
  // 4)`, where n may be anything once m is 4.
  const std::string formula = fmt::format(
      "({}) \\/ ({})", conjuncts.empty() ? "TRUE" : fmt::format("{}", fmt::join(conjuncts, " /\\ ")),
      values.empty() ? "TRUE" : fmt::format("{}", fmt::join(values, " /\\ ")));
  if (never_null.empty()) return formula;
  return fmt::format("{} /\\ ({})", fmt::join(never_null, " /\\ "), formula);
}

// The order of the cases decides the result: `present` is handled first, then lists that cover the
// whole domain, then integer ranges, then plain values.
std::optional<std::string> TlaConstrainedStep::alternative(const Given& given, const std::string& term) const {
  const TlaVariable& variable = *variables_[given.variable];
  const std::vector<std::string>& listed = given.values;
  // Read only together with a test for an empty null_value, so its result does not matter for a
  // variable that cannot be null.
  const bool null_listed = std::find(listed.begin(), listed.end(), variable.null_value) != listed.end();
  if (given.present) {
    if (listed.empty()) return std::nullopt;
    // Present and some value: any but null, unless null is one of them.
    if (variable.null_value.empty() || null_listed) return "";
    return fmt::format("{} # {}", term, variable.null_value);
  }
  // Any value of the domain, or one of those given; an integer's marker
  // is all of IntRange, never a value of its own.
  if (listed.empty() || std::find(listed.begin(), listed.end(), variable.domain) != listed.end()) return "";
  std::vector<std::string> singles;
  // The kind is checked too, so that the same text listed for another kind of variable stays an
  // ordinary value.
  const bool any_integer =
      variable.kind == TlaVarKind::Int && std::find(listed.begin(), listed.end(), kTlaAnyInteger) != listed.end();
  for (const std::string& value : listed)
    if (!any_integer || value != kTlaAnyInteger) singles.push_back(value);
  if (any_integer && (variable.null_value.empty() || null_listed)) return "";
  // Reached only by a nullable integer whose null is not listed, so membership in IntRange is what
  // keeps null out. Other listed values are added by union, in case they lie outside the range.
  if (any_integer)
    return singles.empty() ? fmt::format("{} \\in {}", term, kTlaAnyInteger)
                           : fmt::format("{} \\in {} \\cup {{{}}}", term, kTlaAnyInteger, fmt::join(singles, ", "));
  // `singles` cannot be empty here: the list was not empty, and nothing was filtered out without
  // the marker. One value gives `v = 4`, two give `v \in {4, 5}`.
  return singles.size() == 1 ? fmt::format("{} = {}", term, singles.front())
                             : fmt::format("{} \\in {{{}}}", term, fmt::join(singles, ", "));
}

// Asks alternative() which case applies, so the warnings follow the formula's own rules; the
// variable's name is a mere placeholder term, as the text returned is not printed.
void TlaConstrainedStep::warn_either(const std::string& entity_id, std::string_view action,
                                     std::vector<std::string>& warnings) const {
  for (const Given& given : given_) {
    const TlaVariable& variable = *variables_[given.variable];
    // Present alone only narrows the comparisons; any value at all is named
    // where the value did not fit, but not where present and null leave it.
    std::optional<std::string> other = alternative(given, variable.name);
    if (!other || (other->empty() && !given.present)) continue;
    std::vector<std::string> driven;
    // The variable may be on either side. A comparison without a right column has an empty
    // optional there, which equals no index.
    for (const Compared& compared : compared_)
      if (compared.left == given.variable || compared.right == given.variable)
        driven.push_back(fmt::format("`{}` {}", comparison_key_text(*compared.comparison), compared.holds));
    // Happens when the variable is constrained only through comparisons that could not be written.
    if (driven.empty()) continue;
    std::vector<std::string> values = given.values;
    if (given.present) values.push_back("any value but null");
    const std::string set = fmt::format("{}", fmt::join(values, " or "));
    warnings.push_back(fmt::format("{}: {} sets {} to {} and drives {} on it; the model does not say which wins, so "
                                   "it lets {} end as either, {} or a value for which {} as driven, and a "
                                   "counterexample through it may be one the model does not allow",
                                   entity_id, action, fmt::format("{}.{}", entity_id, variable.column), set,
                                   fmt::join(driven, ", "), variable.column, set,
                                   driven.size() == 1 ? "it comes out" : "they come out"));
  }
}

namespace {

// A set as an operand of \X: a name, or one enumeration whose first brace
// closes at its end, stands as it is; anything else (a union such as
// "IntRange \cup {Null}") goes in parentheses, since \X binds tighter.
std::string cross_operand(std::string_view set) {
  // Checking both end characters would not do: `{1} \cup {2}` starts and ends with braces, but its
  // first brace closes early, so it gets parentheses.
  const bool whole = !set.empty() && set.front() == '{' && tla_text::closing(set, 0) == set.size() - 1;
  const bool name = !set.empty() && tla_text::is_ident_start(set.front()) &&
                    std::all_of(set.begin(), set.end(), tla_text::is_ident_char);
  return whole || name ? std::string(set) : fmt::format("({})", set);
}

}  // namespace

// The factors follow variables_, which is what makes v[1] the first variable. A single domain
// stays bare, as no product is formed. With no variables the text is empty, so callers must check
// empty() first.
std::string TlaConstrainedStep::domain() const {
  std::vector<std::string> domains;
  for (const TlaVariable* variable : variables_)
    domains.push_back(variables_.size() == 1 ? variable->domain : cross_operand(variable->domain));
  return fmt::format("{}", fmt::join(domains, " \\X "));
}

std::string TlaConstrainedStep::allowed_set(std::string_view now) const {
  std::vector<std::string> terms;
  // With one variable `v` is the value itself, not a tuple, so it must not be indexed. TLA+ tuples
  // count from 1, hence the `i + 1`.
  if (variables_.size() == 1)
    terms.push_back("v");
  else
    for (size_t i = 0; i < variables_.size(); ++i) terms.push_back(fmt::format("v[{}]", i + 1));
  return fmt::format("{{v \\in {}: {}}}", domain(), allowed(terms, now));
}

// Falls back to the full domain when the comparisons cannot be met, such as `n <= 3` driven both
// true and false; choosing from an empty set would disable the action.
std::string TlaConstrainedStep::update(bool multi_instance, const std::string& binder) const {
  const std::string set = allowed_set("now");
  const std::string values = fmt::format("(IF {0} = {{}} THEN {1} ELSE {0})", set, domain());
  if (variables_.size() == 1) return tla_update_choice(multi_instance, variables_.front()->name, binder, values);
  std::vector<std::string> updates;
  for (size_t i = 0; i < variables_.size(); ++i)
    updates.push_back(tla_update(multi_instance, variables_[i]->name, binder, fmt::format("v[{}]", i + 1)));
  // One `v` is bound for all the variables, so they change as one tuple. Choosing n and m
  // separately could pick a pair that breaks `n < m`.
  return fmt::format("\\E v \\in {}: ({})", values, fmt::join(updates, " /\\ "));
}

// The second disjunct mirrors the fallback in update(): where no values of the domain satisfy the
// comparisons, it is true and any start is let through, instead of leaving Init without a state.
std::string TlaConstrainedStep::init_condition(bool multi_instance, const std::string& binder) const {
  std::vector<std::string> terms;
  for (const TlaVariable* variable : variables_)
    terms.push_back(multi_instance ? fmt::format("{}[{}]", variable->name, binder) : variable->name);
  return fmt::format("({}) \\/ {} = {{}}", allowed(terms, "0"), allowed_set("0"));
}

// The two sets hold different names: `written` has column names, `changed` has variable names.
// Writing kind stirs the proposition on status and kind, unless that proposition's own variable is
// in `changed`. The pointers returned point into the entity.
std::vector<const TlaVariable*> tla_stirred_propositions(const TlaEntity& entity, const std::set<std::string>& written,
                                                         const std::set<std::string>& changed) {
  std::vector<const TlaVariable*> stirred;
  for (const TlaVariable& variable : entity.variables) {
    if (variable.kind != TlaVarKind::Proposition || changed.count(variable.name)) continue;
    if (std::any_of(variable.compared.begin(), variable.compared.end(),
                    [&](const std::string& column) { return written.count(column) != 0; }))
      stirred.push_back(&variable);
  }
  return stirred;
}

void tla_warn_comparison_approximations(const TlaEntity& entity,
                                        const std::vector<const ComparisonEffect*>& effects,
                                        std::vector<std::string>& warnings) {
  std::set<std::string> named;
  std::set<std::string, std::less<>> propositions;
  // The first six characters of a proposition's column are the `__cmp:` prefix;
  // `__cmp:status==kind` leaves `status==kind`, the key the effects are looked up by. A shorter
  // column name would make substr throw.
  for (const TlaVariable& variable : entity.variables)
    if (variable.kind == TlaVarKind::Proposition) propositions.insert(variable.column.substr(6));
  for (const ComparisonEffect* effect : effects) {
    const std::vector<std::string> columns = tla_compared_columns(effect->proposition);
    const TlaConstraint constraint{&effect->proposition, effect->value};
    const std::string text = comparison_key_text(effect->proposition);
    // A comparison that is a variable of its own: the effect sets that.
    if (propositions.count(text)) continue;
    // Counting variables as well as columns skips a comparison where one column has no variable,
    // and one of a column with itself, since two variables do not move there.
    if (columns.size() < 2 || TlaConstrainedStep(entity, {constraint}, {}).variables().size() < 2) continue;
    // Keyed by the comparison's text without its driven value, so effects driving it true and
    // false share one warning.
    if (!named.insert(text).second) continue;
    warnings.push_back(fmt::format("{}: an effect on `{}` moves both {} and {}, to any values that make it come out "
                                   "as the effect says; a counterexample may move the one the model keeps",
                                   entity.entity_id, text, columns[0], columns[1]));
  }
  // Independent of the effects: a proposition is named even if no effect drives it, because
  // writing its columns is enough to move it.
  for (const TlaVariable& variable : entity.variables)
    if (variable.kind == TlaVarKind::Proposition)
      warnings.push_back(fmt::format("{}: comparison `{}` is over values the module does not hold; it may start "
                                     "either way and change in any step that writes {}",
                                     entity.entity_id, variable.column.substr(6), fmt::join(variable.compared, " or ")));
}

}  // namespace trovlet
