#pragma once
// Condition translation: the atoms of the model's rules as TLA+ predicates
// over the exported state variables. The single-entity translators write
// one entity's atoms through its terms; the multi-entity ones index each
// atom's variable with its entity's binder. Every translator returns the
// text or the reason it cannot write it; the caller decides what a failure
// costs.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/model.h"
#include "emit/tla/tla_context.h"
#include "support/error.h"

namespace trovlet {

class TlaNameTable;

// An Enum variant quoted, TRUE or FALSE, an integer in decimal, "null" or
// "present" quoted.
std::string tla_string_literal(const EffectValue& value);

// The failure for a column that has a variable, but not one the comparison
// can use: a nullable column compared with an integer, a Bool with null.
Error tla_wrong_axis(std::string_view column);

// "<", ">", "<=", ">=", "=", "#".
std::string_view tla_operator(CmpOp op);

// "`term` holds `value`", or none where the variable cannot hold it (a
// variant of a Bool, ...). Null is the variable's null value; present is
// any value but that. Of a Bool, Enum or number the module holds without
// null, which is never null, null is FALSE and present TRUE.
std::optional<std::string> tla_value_atom(const TlaTerm& term, const EffectValue& value);

// What a sets(...) effect of `value` gives `variable`: its TLA+ value, or
// none when the variable cannot take it or `present` leaves it any of
// several (tla_present_values). A nullable column held only as null or
// present takes "present" for any value but null, as the state analysis
// reads it.
std::optional<std::string> tla_effect_value(const TlaVariable& variable, const EffectValue& value);
// The set of values `present` gives a variable that holds the column's
// values beside null: its variants, or IntRange; none for another.
std::optional<std::string> tla_present_values(const TlaVariable& variable);

// `left op right` where either side may be null: an order holds of two
// values only, so a side that may be null is first said to be none (a
// null equals only null, as the values compare).
std::string tla_compare_text(const TlaTerm& left, CmpOp op, std::string_view right,
                             std::string_view right_null = {});

// Whether `left op right` compares values TLC can compare: an order needs
// two integers, an equality two variables of one kind.
bool tla_kinds_compare(TlaVarKind left, CmpOp op, TlaVarKind right);
// The kind a comparison reads a variable as: a nullable Enum held with its
// variants as an Enum.
inline TlaVarKind tla_compared_kind(TlaVarKind kind, bool valued) {
  return kind == TlaVarKind::Nullable && valued ? TlaVarKind::Enum : kind;
}
// `left op right`, the right side a column's term or a literal
// (tla_literal_term), or none where TLC cannot compare the two. A nullable
// Bool held with null holds strings: a Bool compared with it is read as
// "false" or "true", so that null equals neither.
std::optional<std::string> tla_compare_terms(const TlaTerm& left, CmpOp op, const TlaTerm& right);

Result<std::string> tla_equality_atom(const std::string& column, const EffectValue& value, const EntityTerms& terms);
Result<std::string> tla_comparison_atom(const ComparisonProposition& comparison, const EntityTerms& terms,
                                        const IntegerAxes& axes, EntityKey entity);
// The equality atoms, then the comparisons, joined with " /\ ".
Result<std::string> tla_condition_conjunction(const std::vector<ValueAtom>& atoms,
                                              const std::vector<ComparisonProposition>& comparisons,
                                              const EntityTerms& terms, const IntegerAxes& axes, EntityKey entity);

// The binder scope of a cross-entity constraint over `entities`.
Result<BinderScope> tla_entity_lookup(const std::vector<EntityKey>& entities, const ExportedEntities& exported,
                                      const Model& model);
// The atoms, each indexed by its entity's binder, joined with " /\ ".
Result<std::string> tla_condition_formula(const std::vector<ConditionAtom>& atoms, const ExportedEntities& exported,
                                          const BinderScope& scope, const Model& model);
// "\A o \in Order_Ids, c \in Customer_Ids" in scope order.
std::string tla_forall_prefix(const BinderScope& scope);
// "every pair of rows of A and B, related or not" ("every tuple" of three
// or more; "every row of A" of one): what a rule whose rows no path joins
// is asked of.
std::string tla_rows_of_every_kind(std::vector<std::string_view> ids);
// What the `.along(...)` join reads beyond the rule's own rows: the rows
// and relations the module holds, and the names it may bind.
struct AlongContext {
  const ExportedEntities& exported;
  const LinkIndex& links;
  const TlaIndex& index;
  TlaNameTable& names;
  const Model& model;
  std::vector<std::string>& warnings;
  std::string_view rule;  // the rule as written, which a warning names
};
// The `.along(...)` join: each two neighbours on the path related through
// the one relation that joins them (of an entity with itself, the row of
// the earlier place belongs to that of the later one), the rule's rows by
// their binders at the first place of their entity, and every other place
// read as some made row of its entity, one per place.
// None where a pair has no relation or several, with a warning: the rule is
// then read over every combination of its rows.
std::optional<std::string> tla_along_binding(const std::optional<std::vector<EntityKey>>& along,
                                             const BinderScope& scope, const AlongContext& context);

// The variable column of the proposition a qualified comparison stands for
// where an effect drives it: "__cmp:" and its key text.
std::string tla_proposition_column(const ConditionAtom::Compare& compare);

// The integer literals of a condition. IntRange takes in each literal with
// its neighbours, except where TLC's integers end: `warn_out_of_range`
// refuses a definition with such a literal, whose check could hold only
// because no value lies beyond it.
void collect_int_literals(const std::vector<ValueAtom>& atoms, const std::vector<ComparisonProposition>& comparisons,
                          std::vector<int64_t>& out);
void collect_int_literals(const std::vector<ConditionAtom>& atoms, std::vector<int64_t>& out);
void warn_out_of_range(std::vector<std::string>& warnings, std::string_view name, const std::vector<int64_t>& literals);

}  // namespace trovlet
