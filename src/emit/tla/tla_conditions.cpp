/*
 * Turns the atoms of a rule's conditions into TLA+ predicate text and joins them into one
 * conjunction. Single-entity conditions look each column up in an EntityTerms map; multi-entity
 * ones find the variable in the exported entity and index it with the binder the scope gives that
 * entity. Both routes end in a TlaTerm, which tla_value_atom sets against a value and
 * tla_compare_terms against another term, and an empty optional from either becomes an Error
 * naming the column. tla_condition_formula needs a scope that already binds the entities its atoms
 * name, such as tla_entity_lookup builds. tla_along_binding stands apart: it reports what it
 * cannot join as a warning and returns none.
 */
#include "emit/tla/tla_conditions.h"

#include <set>

#include <fmt/format.h>

#include "core/check/comparison.h"
#include "emit/tla/tla_int_range.h"
#include "emit/tla/tla_names.h"
#include "emit/tla/tla_warnings.h"

namespace trovlet {

namespace {

// For a column that has no variable at all; tla_wrong_axis covers one whose variable cannot be
// compared as asked.
Error not_an_axis(std::string_view column) { return Error(fmt::format("column `{}` is not a TLA state axis", column)); }

// The pointer leads into `terms` and lasts no longer than the map's entry.
const TlaTerm* find_term(const EntityTerms& terms, std::string_view column) {
  auto it = terms.find(column);
  return it == terms.end() ? nullptr : &it->second;
}

// The first variable of the entity for the column, as the binder indexes it.
const TlaVariable* find_variable(const TlaEntity& entity, std::string_view column) {
  for (const TlaVariable& variable : entity.variables)
    if (variable.column == column) return &variable;
  return nullptr;
}

using CrossTerm = TlaTerm;

// Checks export, then scope, then column, and the first that fails decides the message: an entity
// neither exported nor bound is reported as having no axis. The term's text carries the index
// already, `Order_total[o]` for the variable Order_total under binder o, so the atom writers need
// not know that it belongs to a multi-entity rule.
Result<CrossTerm> cross_term(EntityKey key, const std::string& column, const ExportedEntities& exported,
                             const BinderScope& scope, const Model& model) {
  auto found = exported.find(key);
  if (found == exported.end()) return Error(fmt::format("no axis for {}", model.entities.get(key).id));
  auto bound = scope.find(key);
  if (bound == scope.end()) return Error("missing binder");
  const TlaVariable* variable = find_variable(*found->second, column);
  if (!variable) return not_an_axis(column);
  return tla_term(*variable, fmt::format("{}[{}]", variable->name, bound->second.binder));
}

// Adds no parentheses around the whole, so a caller that puts the result beside a weaker operator
// has to add them. An empty list gives an empty string, which is no predicate; callers rule that
// out beforehand.
std::string join_atoms(const std::vector<std::string>& texts) { return fmt::format("{}", fmt::join(texts, " /\\ ")); }

}  // namespace

// Takes the list by value because it removes the last id to write it after "and". The pair test
// runs after that removal: {A, B} leaves one id and reads "every pair of rows of A and B", {A, B,
// C} leaves two and reads "every tuple of rows of A, B and C".
std::string tla_rows_of_every_kind(std::vector<std::string_view> ids) {
  if (ids.size() < 2) return fmt::format("every row of {}", fmt::join(ids, ""));
  const std::string_view last = ids.back();
  ids.pop_back();
  return fmt::format("every {} of rows of {} and {}, related or not", ids.size() == 1 ? "pair" : "tuple",
                     fmt::join(ids, ", "), last);
}

Error tla_wrong_axis(std::string_view column) {
  return Error(fmt::format("column `{}` has no TLA state axis for this comparison", column));
}

// The visitor has no catch-all, so a new alternative of EffectValue has to be given its text here
// before this compiles.
std::string tla_string_literal(const EffectValue& value) {
  struct Visitor {
    std::string operator()(const EffectValue::Variant& v) const { return tla_quoted(v.name); }
    std::string operator()(const EffectValue::Bool& v) const { return v.value ? "TRUE" : "FALSE"; }
    std::string operator()(const EffectValue::Int& v) const { return std::to_string(v.value); }
    std::string operator()(const EffectValue::Present&) const { return "\"present\""; }
    std::string operator()(const EffectValue::Null&) const { return "\"null\""; }
  };
  return std::visit(Visitor{}, value.value);
}

std::optional<std::string> tla_effect_value(const TlaVariable& variable, const EffectValue& value) {
  // Tested ahead of the kind because an Int or an Enum may hold null as well as a Nullable, and
  // the text must be the variable's own null value, not a fixed literal. With no null value the
  // switch below decides.
  if (std::holds_alternative<EffectValue::Null>(value.value) && !variable.null_value.empty()) return variable.null_value;
  switch (variable.kind) {
    case TlaVarKind::Status:
    case TlaVarKind::Enum:
      if (const auto* variant = std::get_if<EffectValue::Variant>(&value.value)) return tla_quoted(variant->name);
      return std::nullopt;
    case TlaVarKind::Bool:
      if (const auto* flag = std::get_if<EffectValue::Bool>(&value.value)) return flag->value ? "TRUE" : "FALSE";
      return std::nullopt;
    case TlaVarKind::Nullable:
      if (variable.valued) {
        if (const auto* variant = std::get_if<EffectValue::Variant>(&value.value)) return tla_quoted(variant->name);
        // The truth values are quoted here, unlike in the Bool case, because the column shares its
        // variable with null: TLC cannot compare a string with a boolean, so all the values beside
        // null are strings.
        if (const auto* flag = std::get_if<EffectValue::Bool>(&value.value))
          return std::string(flag->value ? "\"true\"" : "\"false\"");
        return std::nullopt;
      }
      // Any value but null is a value present, as the state analysis reads it.
      return std::string("\"present\"");
    case TlaVarKind::Int:
      if (const auto* integer = std::get_if<EffectValue::Int>(&value.value)) return std::to_string(integer->value);
      return std::nullopt;
    // Shares the final return: no effect value is written for a proposition here. As the switch
    // has no default label, a compiler that checks enumerators can point out a kind added later.
    case TlaVarKind::Proposition: break;
  }
  return std::nullopt;
}

std::optional<std::string> tla_present_values(const TlaVariable& variable) {
  if (!variable.valued) return std::nullopt;
  if (variable.kind == TlaVarKind::Int) return std::string("IntRange");
  // "{\"null\", ...}": the variants follow null.
  const std::string prefix = fmt::format("{{{}, ", variable.null_value);
  // Relies on the domain being written with null first and `, ` after it. A domain spelled
  // otherwise, or one that holds null alone, gives none instead of a wrong set.
  if (!variable.domain.starts_with(prefix)) return std::nullopt;
  // Puts back the opening brace that went with the prefix; the closing one is still in the rest.
  // `{"null", "a", "b"}` with null value `"null"` gives `{"a", "b"}`.
  return "{" + variable.domain.substr(prefix.size());
}

std::string_view tla_operator(CmpOp op) {
  switch (op) {
    case CmpOp::Lt: return "<";
    case CmpOp::Gt: return ">";
    case CmpOp::Le: return "<=";
    case CmpOp::Ge: return ">=";
    case CmpOp::Eq: return "=";
    case CmpOp::Ne: return "#";
  }
  // Reached only by a value outside the enumerators; the function still has to return something
  // there.
  return "=";
}

std::optional<std::string> tla_value_atom(const TlaTerm& term, const EffectValue& value) {
  struct Visitor {
    const TlaTerm& term;
    std::optional<std::string> operator()(const EffectValue::Variant& v) const {
      // A nullable column that is not `valued` is left out: it records that something is present
      // but not which variant, so equality with one variant has no text.
      if (term.kind == TlaVarKind::Status || term.kind == TlaVarKind::Enum ||
          (term.kind == TlaVarKind::Nullable && term.valued))
        return fmt::format("{} = {}", term.text, tla_quoted(v.name));
      return std::nullopt;
    }
    std::optional<std::string> operator()(const EffectValue::Bool& v) const {
      // A nullable Bool held with null: its values are strings.
      if (term.kind == TlaVarKind::Nullable && term.valued)
        return fmt::format("{} = {}", term.text, v.value ? "\"true\"" : "\"false\"");
      // Past this line the variable holds TLA+ booleans, so the literal is written without quotes.
      // A proposition is accepted beside a Bool for that reason.
      if (term.kind != TlaVarKind::Bool && term.kind != TlaVarKind::Proposition) return std::nullopt;
      return fmt::format("{} = {}", term.text, v.value ? "TRUE" : "FALSE");
    }
    std::optional<std::string> operator()(const EffectValue::Int& v) const {
      if (term.kind != TlaVarKind::Int) return std::nullopt;
      return fmt::format("{} = {}", term.text, v.value);
    }
    std::optional<std::string> operator()(const EffectValue::Present&) const {
      // With no null value the question is settled by kind alone and the variable drops out of the
      // text: a Bool gives the constant TRUE here and FALSE for Null below. A Status, a Nullable
      // or a proposition without a null value gives none in both.
      if (term.null_value.empty()) return never_null() ? std::optional<std::string>("TRUE") : std::nullopt;
      // A variable that is not `valued` has one text for presence, so equality does. A `valued`
      // one has many values that count as present, so it is said to differ from null:
      // `Order_amount # Null`.
      if (!term.valued) return fmt::format("{} = \"present\"", term.text);
      return fmt::format("{} # {}", term.text, term.null_value);
    }
    std::optional<std::string> operator()(const EffectValue::Null&) const {
      if (term.null_value.empty()) return never_null() ? std::optional<std::string>("FALSE") : std::nullopt;
      return fmt::format("{} = {}", term.text, term.null_value);
    }
    // A Bool, Enum or number held without null is a column the model never
    // empties: one not nullable, or one with a value by default that no
    // effect sets to null. A status may be set to null beside its variants.
    bool never_null() const {
      return term.kind == TlaVarKind::Bool || term.kind == TlaVarKind::Enum || term.kind == TlaVarKind::Int;
    }
  };
  return std::visit(Visitor{term}, value.value);
}

std::string tla_compare_text(const TlaTerm& left, CmpOp op, std::string_view right, std::string_view right_null) {
  const std::string text = fmt::format("{} {} {}", left.text, tla_operator(op), right);
  // Equality and inequality go without guards because null is an ordinary value to them: `=` holds
  // between two nulls, and `#` holds between null and a number. Only an order needs both sides to
  // be real values.
  if (op == CmpOp::Eq || op == CmpOp::Ne || (left.null_value.empty() && right_null.empty())) return text;
  std::vector<std::string> parts;
  if (!left.null_value.empty()) parts.push_back(fmt::format("{} # {}", left.text, left.null_value));
  if (!right_null.empty()) parts.push_back(fmt::format("{} # {}", right, right_null));
  parts.push_back(text);
  return fmt::format("({})", fmt::join(parts, " /\\ "));
}

// Expects kinds that tla_compared_kind has already reduced. A nullable column held with its
// variants must arrive as an Enum, since a Nullable on either side is refused for every operator.
bool tla_kinds_compare(TlaVarKind left, CmpOp op, TlaVarKind right) {
  if (op == CmpOp::Eq || op == CmpOp::Ne) {
    auto booleans = [](TlaVarKind k) { return k == TlaVarKind::Bool || k == TlaVarKind::Proposition; };
    // Variants, and null beside them, are strings to TLC.
    auto variants = [](TlaVarKind k) { return k == TlaVarKind::Status || k == TlaVarKind::Enum; };
    // Two columns held only as null or present may hold two values present.
    if (left == TlaVarKind::Nullable || right == TlaVarKind::Nullable) return false;
    // The Nullable test above has to precede this line, because `left == right` would accept two
    // Nullable sides. The two groups let a Bool meet a proposition and a Status meet an Enum; any
    // other mix, such as Int with Enum, is refused.
    return left == right || (booleans(left) && booleans(right)) || (variants(left) && variants(right));
  }
  return left == TlaVarKind::Int && right == TlaVarKind::Int;
}

std::optional<std::string> tla_compare_terms(const TlaTerm& left, CmpOp op, const TlaTerm& right) {
  if (left.truth_strings != right.truth_strings) {
    // Exactly one side holds truth strings here, so the other is the plain one, and it must be
    // boolean for the conversion below to mean anything. Strings have no order, hence only
    // equality and inequality pass. Two sides that both hold truth strings skip this branch and
    // are compared like any other pair.
    const TlaTerm& plain = left.truth_strings ? right : left;
    if ((op != CmpOp::Eq && op != CmpOp::Ne) ||
        (plain.kind != TlaVarKind::Bool && plain.kind != TlaVarKind::Proposition))
      return std::nullopt;
    auto text = [](const TlaTerm& term) {
      // Converts the boolean side to a string, not the string side to a boolean, so that null
      // keeps a value of its own. A flag F held as strings against a Bool B gives `F = (IF B THEN
      // "true" ELSE "false")`, which is false when F is null.
      return term.truth_strings ? term.text : fmt::format("(IF {} THEN \"true\" ELSE \"false\")", term.text);
    };
    return fmt::format("{} {} {}", text(left), tla_operator(op), text(right));
  }
  // A refusal has to happen here, as tla_compare_text writes whatever it is given without looking
  // at kinds.
  if (!tla_kinds_compare(tla_compared_kind(left.kind, left.valued), op, tla_compared_kind(right.kind, right.valued)))
    return std::nullopt;
  return tla_compare_text(left, op, right.text, right.null_value);
}

Result<std::string> tla_equality_atom(const std::string& column, const EffectValue& value, const EntityTerms& terms) {
  const TlaTerm* term = find_term(terms, column);
  if (!term) return not_an_axis(column);
  std::optional<std::string> text = tla_value_atom(*term, value);
  if (!text) return tla_wrong_axis(column);
  return std::move(*text);
}

Result<std::string> tla_comparison_atom(const ComparisonProposition& comparison, const EntityTerms& terms,
                                        const IntegerAxes& axes, EntityKey entity) {
  // One key serves two lookups: the integer axes list it as it stands, and the proposition's
  // column is the same text behind `__cmp:`. Whoever fills either has to spell comparisons the
  // same way, `due<now` or `p==q`.
  const std::string key = comparison_key_text(comparison);
  const TlaTerm* left = find_term(terms, comparison.column);
  // A listed comparison is read directly from its variables and its proposition is not even looked
  // up. One that is not listed tries the proposition first and then falls back on a left column
  // that is an Int.
  const bool listed = axes.is_integer_comparison(entity, key);
  // A comparison an effect drives is the proposition the effects set, even
  // over a column that is an integer variable too.
  const TlaTerm* proposition = listed ? nullptr : find_term(terms, "__cmp:" + key);
  if (proposition) return proposition->text + " = TRUE";
  if (!listed && !(left && left->kind == TlaVarKind::Int))
    return Error(fmt::format("comparison `{}` is not a TLA state axis", key));
  if (!left) return not_an_axis(comparison.column);
  TlaTerm right;
  if (const auto* column = std::get_if<ComparisonRhs::Column>(&comparison.rhs.value)) {
    const TlaTerm* term = find_term(terms, column->name);
    if (!term) return not_an_axis(column->name);
    right = *term;
  } else {
    // A right side that names no column is a literal, an integer or `now`, and goes through the
    // same comparison as a column's term.
    right = tla_literal_term(comparison_rhs_text(comparison.rhs));
  }
  std::optional<std::string> text = tla_compare_terms(*left, comparison.op, right);
  if (!text) return tla_wrong_axis(comparison.column);
  return std::move(*text);
}

Result<std::string> tla_condition_conjunction(const std::vector<ValueAtom>& atoms,
                                              const std::vector<ComparisonProposition>& comparisons,
                                              const EntityTerms& terms, const IntegerAxes& axes, EntityKey entity) {
  std::vector<std::string> texts;
  for (const ValueAtom& atom : atoms) {
    Result<std::string> text = tla_equality_atom(atom.column, atom.value, terms);
    // The first atom that cannot be written ends the whole conjunction. Dropping it and joining
    // the rest would give a weaker condition than the rule states.
    if (!text) return std::move(text).error();
    texts.push_back(std::move(*text));
  }
  for (const ComparisonProposition& comparison : comparisons) {
    Result<std::string> text = tla_comparison_atom(comparison, terms, axes, entity);
    if (!text) return std::move(text).error();
    texts.push_back(std::move(*text));
  }
  // Without this an empty condition would come out as an empty string, which is not a formula.
  if (texts.empty()) return Error("empty condition list");
  return join_atoms(texts);
}

Result<BinderScope> tla_entity_lookup(const std::vector<EntityKey>& entities, const ExportedEntities& exported,
                                      const Model& model) {
  BinderScope scope;
  for (EntityKey key : entities) {
    auto found = exported.find(key);
    if (found == exported.end()) return Error(fmt::format("entity {} missing from export", model.entities.get(key).id));
    // emplace leaves an entity that is already bound alone, so {order, customer, order} binds two
    // entities. The entry points at the exported entity, which therefore has to outlive the scope.
    scope.emplace(key, ScopedEntity{found->second, found->second->binder});
  }
  return scope;
}

// Keeps the atoms in the order written, value and comparison mixed, where
// tla_condition_conjunction puts value atoms first. It does not look for a `__cmp:` proposition
// either: a compared column needs a variable of its own in its entity.
Result<std::string> tla_condition_formula(const std::vector<ConditionAtom>& atoms, const ExportedEntities& exported,
                                          const BinderScope& scope, const Model& model) {
  if (atoms.empty()) return Error("empty condition list");
  std::vector<std::string> texts;
  for (const ConditionAtom& atom : atoms) {
    if (const auto* value = std::get_if<ConditionAtom::Value>(&atom.atom)) {
      Result<CrossTerm> term = cross_term(value->entity, value->column, exported, scope, model);
      if (!term) return std::move(term).error();
      std::optional<std::string> text = tla_value_atom(*term, value->value);
      if (!text) return tla_wrong_axis(value->column);
      texts.push_back(std::move(*text));
      continue;
    }
    const auto& compare = std::get<ConditionAtom::Compare>(atom.atom);
    Result<CrossTerm> left = cross_term(compare.entity, compare.column, exported, scope, model);
    if (!left) return std::move(left).error();
    TlaTerm right;
    if (const auto* column = std::get_if<QualifiedRhs::Column>(&compare.rhs.value)) {
      Result<CrossTerm> term = cross_term(column->entity, column->column, exported, scope, model);
      if (!term) return std::move(term).error();
      right = std::move(*term);
    } else if (const auto* integer = std::get_if<QualifiedRhs::Int>(&compare.rhs.value)) {
      right = tla_literal_term(std::to_string(integer->value));
    } else {
      // Taken for every right side that is neither a column nor an integer, so an alternative
      // added to QualifiedRhs would be read as `now` until it gets its own branch.
      right = tla_literal_term("now");
    }
    std::optional<std::string> text = tla_compare_terms(*left, compare.op, right);
    if (!text) return tla_wrong_axis(compare.column);
    texts.push_back(std::move(*text));
  }
  return join_atoms(texts);
}

// Ends after the last binding without the colon, which is left to the caller. An empty scope would
// leave `\A` with nothing bound, so the scope must hold at least one entity.
std::string tla_forall_prefix(const BinderScope& scope) {
  std::vector<std::string> bindings;
  for (const auto& [key, scoped] : scope)
    bindings.push_back(fmt::format("{} \\in {}", scoped.binder, scoped.entity->id_set));
  return fmt::format("\\A {}", fmt::join(bindings, ", "));
}

std::optional<std::string> tla_along_binding(const std::optional<std::vector<EntityKey>>& along,
                                             const BinderScope& scope, const AlongContext& context) {
  // A path of fewer than two places has no neighbours to relate, so it gives none without a
  // warning.
  if (!along || along->size() < 2) return std::nullopt;
  const std::vector<EntityKey>& path = *along;
  // The return type is spelled out to keep the reference. A plain lambda would return a copy, and
  // the string_views gathered in `unread` would point into strings already destroyed.
  const auto id = [&](EntityKey key) -> const std::string& { return context.model.entities.get(key).id; };
  // The rule as written, what the path cannot say, and that the rule is
  // then asked of its rows related or not; a hint says what to write.
  const auto unread = [&](std::string_view why, std::string_view change) {
    // The ids come from the scope, not the path: the warning describes the rows the rule is asked
    // of, and those are the rule's own.
    std::vector<std::string_view> ids;
    for (const auto& [key, scoped] : scope) ids.push_back(id(key));
    context.warnings.push_back(fmt::format("{}: {}: the rule is asked of {}\n  hint: {}", context.rule, why,
                                           tla_rows_of_every_kind(ids), change));
    return std::nullopt;
  };
  // The row each place on the path stands for: the rule's own at the first
  // place of an entity the rule binds, else some made row of the entity,
  // one per place, so that a path through an entity twice (an employee and
  // the one they report to) reads two rows there.
  std::vector<std::string> binders, ranges, joins;
  // `placed` holds the entities whose rule row has been used up, `ranged` those that have had a
  // place under the \E.
  std::set<EntityKey> ranged, placed;
  for (EntityKey key : path) {
    // The insert runs only for an entity the scope binds, and succeeds only at its first place. A
    // later place fails the test and goes on to get a row of its own.
    if (auto bound = scope.find(key); bound != scope.end() && placed.insert(key).second) {
      binders.push_back(bound->second.binder);
      continue;
    }
    // Needed only for a row this function has to quantify over; the first place of a bound entity
    // was settled above by its binder.
    auto held = context.exported.find(key);
    if (held == context.exported.end()) {
      std::vector<std::string> ids;
      for (EntityKey on_path : path) ids.push_back(id(on_path));
      return unread(fmt::format(".along({}): the module holds no rows of {}", fmt::join(ids, ", "), id(key)),
                    fmt::format("give {} a column the module holds (an Enum, Bool, number, date or nullable "
                                "column) or a use case that creates it",
                                id(key)));
    }
    const TlaEntity& entity = *held->second;
    // The plain binder is free only for an entity the rule does not bind, and only once; otherwise
    // it would clash with the rule's quantifier or an earlier place. With customer and memo bound,
    // the path memo, order, customer, order, memo gets m, o, c, o_2, m_2.
    binders.push_back(ranged.insert(key).second && !scope.count(key) ? entity.binder
                                                                      : context.names.claim(entity.binder + "_2"));
    ranges.push_back(fmt::format("{} \\in {}", binders.back(), entity.id_set));
    // The id set alone would let the \E pick an id whose row was not made, so the entity's made
    // function, where it has one, narrows the choice.
    if (entity.made) joins.push_back(fmt::format("{}[{}]", *entity.made, binders.back()));
  }
  // The loop above added exactly one binder for each place, so binders[i] is the row of path[i].
  // The pairs below depend on that.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const EntityKey a = path[i], b = path[i + 1];
    const std::vector<const Predicate*>& relations = context.index.relations_between(a, b);
    // Asked before the link lookup: a link may exist for a pair that several relations join, and
    // using it would silently choose one of them.
    if (relations.size() > 1) {
      std::vector<std::string> written;
      for (const Predicate* relation : relations)
        written.push_back(fmt::format("`{}`", tla_relation_text(context.model, *relation)));
      const std::string last = written.back();
      written.pop_back();
      return unread(fmt::format(".along({0}, {1}): several relations join {0} and {1}, {2} and {3}, and the path does "
                                "not say which",
                                id(a), id(b), fmt::join(written, ", "), last),
                    fmt::format("name a path from {} to {} through an entity that one relation joins to each", id(a),
                                id(b)));
    }
    const TlaLink* link = context.links.find(a, b);
    if (!link)
      return unread(fmt::format(".along({0}, {1}): no relate N:1/1:N link; quantifying over instance product: no "
                                "relation joins {0} and {1}, so the path does not say which rows",
                                id(a), id(b)),
                    fmt::format("relate {} and {}, or name a path through an entity that one relation joins to each",
                                id(a), id(b)));
    // The relation is a function of the member side's row.
    const bool a_is_member = link->member_key == a;
    // The link's function takes the member's row and gives the other side's, whichever comes first
    // on the path. For customer, order the member is at i + 1, so the call gets o and then c and
    // writes `Order_owner[o] = c`, the same as for order, customer. When both places are of one
    // entity, the earlier counts as the member.
    joins.push_back(tla_link_condition(*link, binders[a_is_member ? i : i + 1], binders[a_is_member ? i + 1 : i]));
  }
  // Every place was one of the rule's own rows, so nothing needs quantifying. `joins` is not empty
  // here, since a path of two or more places has added at least one link condition.
  if (ranges.empty()) return join_atoms(joins);
  // The body of a TLA+ quantifier reaches as far right as it can; the outer parentheses stop it
  // from taking in what the caller writes after it.
  return fmt::format("(\\E {}: {})", fmt::join(ranges, ", "), join_atoms(joins));
}

// Must give the same text as the key tla_comparison_atom looks up, so that both find one variable:
// `due` before now gives `__cmp:due<now`. Only column names go in, so comparisons that differ just
// in their entities share a text.
std::string tla_proposition_column(const ConditionAtom::Compare& compare) {
  std::string rhs;
  if (const auto* column = std::get_if<QualifiedRhs::Column>(&compare.rhs.value))
    rhs = column->column;
  else if (const auto* integer = std::get_if<QualifiedRhs::Int>(&compare.rhs.value))
    rhs = std::to_string(integer->value);
  else
    rhs = "now";
  return fmt::format("__cmp:{}{}{}", compare.column, cmp_op_text(compare.op), rhs);
}

// Appends to `out` without clearing it or dropping duplicates, so one vector can gather the
// literals of several conditions.
void collect_int_literals(const std::vector<ValueAtom>& atoms, const std::vector<ComparisonProposition>& comparisons,
                          std::vector<int64_t>& out) {
  for (const ValueAtom& atom : atoms)
    if (const auto* integer = std::get_if<EffectValue::Int>(&atom.value.value)) out.push_back(integer->value);
  for (const ComparisonProposition& comparison : comparisons)
    if (const auto* integer = std::get_if<ComparisonRhs::Int>(&comparison.rhs.value)) out.push_back(integer->value);
}

// An atom adds at most one literal. Comparisons with a column or with now add none, as they name
// no number.
void collect_int_literals(const std::vector<ConditionAtom>& atoms, std::vector<int64_t>& out) {
  for (const ConditionAtom& atom : atoms) {
    if (const auto* value = std::get_if<ConditionAtom::Value>(&atom.atom)) {
      if (const auto* integer = std::get_if<EffectValue::Int>(&value->value.value)) out.push_back(integer->value);
    } else if (const auto* integer =
                   std::get_if<QualifiedRhs::Int>(&std::get<ConditionAtom::Compare>(atom.atom).rhs.value)) {
      out.push_back(integer->value);
    }
  }
}

void warn_out_of_range(std::vector<std::string>& warnings, std::string_view name,
                       const std::vector<int64_t>& literals) {
  std::vector<int64_t> outside;
  // The bounds themselves count as outside, because a literal there has no neighbour beyond it for
  // TLC to try. kTlcIntMax is refused, while kTlcIntMax - 1 passes with kTlcIntMax as its upper
  // neighbour.
  for (int64_t literal : literals)
    if (literal <= kTlcIntMin || literal >= kTlcIntMax) outside.push_back(literal);
  // Everything outside goes into one message, so a definition gives at most one entry however many
  // literals it has there.
  if (outside.empty()) return;
  push_tla_fatal(warnings, TlaFatal::IntOutOfRange,
                 fmt::format("{}: integer {} at or beyond the bounds of TLC's integers ({}..{}); TLC cannot hold the "
                             "values beyond it, so the check could hold only for want of them",
                             name, fmt::join(outside, ", "), kTlcIntMin, kTlcIntMax),
                 fmt::format("keep the integers the model compares strictly between {} and {}", kTlcIntMin,
                             kTlcIntMax));
}

}  // namespace trovlet
