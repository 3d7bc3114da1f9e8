/*
 * Pins the exact TLA+ text and the exact error messages of the condition translators. The
 * single-entity tests run on terms written by hand, while the multi-entity ones build a small
 * model from text for its entity keys and ids and then pair it with hand-made exported entities.
 * That split lets a test leave an entity out of the export or the scope and reach one particular
 * failure. The last test also shares one warnings vector among its calls, so the order of its
 * statements matters.
 */
#include "emit/tla/tla_conditions.h"

#include <gtest/gtest.h>

#include "core/testing/statement_tables.h"
#include "emit/tla/tla_names.h"

namespace trovlet {
namespace {

EffectValue variant(std::string name) { return EffectValue{EffectValue::Variant{std::move(name)}}; }
EffectValue integer(int64_t value) { return EffectValue{EffectValue::Int{value}}; }

// Takes the Int alternative itself, so that a call can write the right side as `{0}`.
ComparisonProposition comparison(std::string column, CmpOp op, ComparisonRhs::Int rhs) {
  return {std::move(column), op, ComparisonRhs{rhs}};
}

// Folds both outcomes into one string for a single EXPECT_EQ. The "ok: " prefix keeps a text that
// was produced from passing for an error message, and a failed expectation shows which of the two
// came back.
std::string error_of(const Result<std::string>& result) {
  return result.ok() ? "ok: " + *result : result.error().message();
}

TEST(TlaConditions, ValueTexts) {
  // A quote inside a variant's name has to come out escaped, or it would end the TLA+ string
  // early.
  EXPECT_EQ(tla_string_literal(variant("pa\"id")), "\"pa\\\"id\"");
  EXPECT_EQ(tla_string_literal(EffectValue{EffectValue::Bool{true}}), "TRUE");
  EXPECT_EQ(tla_string_literal(integer(-12)), "-12");
  EXPECT_EQ(tla_string_literal(EffectValue{EffectValue::Null{}}), "\"null\"");
  EXPECT_EQ(tla_string_literal(EffectValue{EffectValue::Present{}}), "\"present\"");
  // `=` is also what tla_operator returns after its switch, so the other five rows are the ones
  // that show a case being chosen.
  const std::pair<CmpOp, const char*> operators[] = {{CmpOp::Lt, "<"},  {CmpOp::Gt, ">"}, {CmpOp::Le, "<="},
                                                     {CmpOp::Ge, ">="}, {CmpOp::Eq, "="}, {CmpOp::Ne, "#"}};
  for (auto [op, text] : operators) EXPECT_EQ(tla_operator(op), text);
}

TEST(TlaConditions, SingleEntityAtoms) {
  // No model is needed for one entity: the key only has to be the same in the axes and in the
  // calls.
  const EntityKey order{1, 1};
  EntityTerms terms{{"status", {"Order_status", TlaVarKind::Status}},
                    {"amount", {"Order_amount", TlaVarKind::Int}},
                    {"note", {"Order_note", TlaVarKind::Nullable}},
                    {"__cmp:p==q", {"Order_prop_p__q", TlaVarKind::Proposition}}};
  IntegerAxes axes;
  // Lists `due<now` but nothing for `amount`, so the comparisons below reach their variables by
  // both routes, one as a listed comparison and one by the Int kind of the left column.
  axes.comparisons.emplace(order, "due<now");
  terms.emplace("due", TlaTerm{"Order_due", TlaVarKind::Int});

  EXPECT_EQ(error_of(tla_equality_atom("status", variant("paid"), terms)), "ok: Order_status = \"paid\"");
  // The next two failures differ: `phase` has no term, while `note` has one whose kind cannot
  // equal an integer.
  EXPECT_EQ(error_of(tla_equality_atom("phase", variant("x"), terms)), "column `phase` is not a TLA state axis");
  EXPECT_EQ(error_of(tla_equality_atom("note", integer(3), terms)),
            "column `note` has no TLA state axis for this comparison");

  // Direct over an integer axis, whether listed as an integer comparison or not.
  EXPECT_EQ(error_of(tla_comparison_atom({"due", CmpOp::Lt, ComparisonRhs{ComparisonRhs::Now{}}}, terms, axes, order)),
            "ok: Order_due < now");
  // Not listed and without a proposition `__cmp:amount!=0`, this is still written because amount
  // is an Int.
  EXPECT_EQ(error_of(tla_comparison_atom(comparison("amount", CmpOp::Ne, {0}), terms, axes, order)),
            "ok: Order_amount # 0");
  EXPECT_EQ(error_of(tla_comparison_atom({"amount", CmpOp::Le, ComparisonRhs{ComparisonRhs::Column{"due"}}}, terms,
                                         axes, order)),
            "ok: Order_amount <= Order_due");
  // The left side resolves, so the message has to name the right column, `cap`, and not `amount`.
  EXPECT_EQ(error_of(tla_comparison_atom({"amount", CmpOp::Le, ComparisonRhs{ComparisonRhs::Column{"cap"}}}, terms,
                                         axes, order)),
            "column `cap` is not a TLA state axis");
  // Otherwise through its proposition.
  EXPECT_EQ(
      error_of(tla_comparison_atom({"p", CmpOp::Eq, ComparisonRhs{ComparisonRhs::Column{"q"}}}, terms, axes, order)),
      "ok: Order_prop_p__q = TRUE");
  // The opposite of a comparison that has a proposition is not derived from it. The key `p!=q`
  // matches nothing, and p has no Int term to fall back on.
  EXPECT_EQ(
      error_of(tla_comparison_atom({"p", CmpOp::Ne, ComparisonRhs{ComparisonRhs::Column{"q"}}}, terms, axes, order)),
      "comparison `p!=q` is not a TLA state axis");

  // Equality atoms first, whatever the order written; the first error wins.
  EXPECT_EQ(error_of(tla_condition_conjunction({{"status", variant("paid")}}, {comparison("amount", CmpOp::Gt, {1})},
                                               terms, axes, order)),
            "ok: Order_status = \"paid\" /\\ Order_amount > 1");
  // Neither column has a term, so the message shows which was tried first.
  EXPECT_EQ(error_of(tla_condition_conjunction({{"x", variant("a")}, {"y", variant("b")}}, {}, terms, axes, order)),
            "column `x` is not a TLA state axis");
  EXPECT_EQ(error_of(tla_condition_conjunction({}, {}, terms, axes, order)), "empty condition list");
}

// Null is a value of a nullable column: null and present read it, an order
// holds of two values only, and two columns held only as null or present
// are no two values TLC could compare.
TEST(TlaConditions, NullableTerms) {
  // Four ways of holding a column: a number beside null, variants beside null, null or present
  // only, and a Bool without null. The null of `amount` is a bare name and that of `tag` a quoted
  // string, as the writers copy whichever the term carries.
  const TlaTerm amount{"Order_amount", TlaVarKind::Int, "Null", true};
  const TlaTerm tag{"Order_tag", TlaVarKind::Nullable, "\"null\"", true};
  const TlaTerm note{"Order_note", TlaVarKind::Nullable, "\"null\"", false};
  const TlaTerm flag{"Order_flag", TlaVarKind::Bool};
  const EffectValue null{EffectValue::Null{}}, present{EffectValue::Present{}};
  const struct {
    const TlaTerm* term;
    EffectValue value;
    std::optional<std::string> text;
  } values[] = {
      {&amount, null, "Order_amount = Null"},       {&amount, present, "Order_amount # Null"},
      {&amount, integer(3), "Order_amount = 3"},     {&tag, variant("left"), "Order_tag = \"left\""},
      {&tag, present, "Order_tag # \"null\""},      {&note, present, "Order_note = \"present\""},
      {&note, variant("left"), std::nullopt},       {&flag, null, "FALSE"},
      {&tag, EffectValue{EffectValue::Bool{true}}, "Order_tag = \"true\""},
      {&flag, present, "TRUE"},
  };
  // The term's text is added to the failure output because one expectation serves the whole table.
  for (const auto& c : values) EXPECT_EQ(tla_value_atom(*c.term, c.value), c.text) << c.term->text;

  // Only the left side may be null, since the right null value is left at its empty default, so
  // one guard is written. The next call names a null for both sides and gets two, left before
  // right.
  EXPECT_EQ(tla_compare_text(amount, CmpOp::Lt, "3"), "(Order_amount # Null /\\ Order_amount < 3)");
  EXPECT_EQ(tla_compare_text(amount, CmpOp::Ge, "Order_due", "Null"),
            "(Order_amount # Null /\\ Order_due # Null /\\ Order_amount >= Order_due)");
  // The sides are the same as above and both may be null, yet equality gets neither guard nor
  // parentheses.
  EXPECT_EQ(tla_compare_text(amount, CmpOp::Eq, "Order_due", "Null"), "Order_amount = Order_due");
  // With no null value on either side an order is written bare. An order on a Bool is no obstacle
  // here: kinds are judged by tla_kinds_compare, not by the text writer.
  EXPECT_EQ(tla_compare_text(flag, CmpOp::Lt, "now"), "Order_flag < now");

  // Two equal kinds are still refused when they are Nullable. On the next line the same kind
  // passes against a Status once `valued` has turned it into an Enum.
  EXPECT_FALSE(tla_kinds_compare(TlaVarKind::Nullable, CmpOp::Eq, TlaVarKind::Nullable));
  EXPECT_TRUE(tla_kinds_compare(tla_compared_kind(TlaVarKind::Nullable, true), CmpOp::Eq, TlaVarKind::Status));
  EXPECT_FALSE(tla_kinds_compare(TlaVarKind::Enum, CmpOp::Lt, TlaVarKind::Enum));
}

TEST(TlaConditions, CrossEntityFormulas) {
  testing::BuiltModel built = testing::build_text(
      "entity Customer \"C\" { id: Int @pk }\nentity Order \"O\" { id: Int @pk }\nentity Memo \"M\" { id: Int @pk }\n");
  const Model& model = built.build.model;
  // key_at follows the order of declaration, so Customer is 0 whatever order the constraints below
  // use.
  const EntityKey customer = model.entities.key_at(0), order = model.entities.key_at(1),
                  memo = model.entities.key_at(2);
  TlaEntity c{"Customer", "c", "Customer_Ids", {{"Customer_vip", "vip", "BOOLEAN", TlaVarKind::Bool}}, {},
              {},         {},  customer, {}};
  TlaEntity o{"Order", "o", "Order_Ids", {{"Order_total", "total", "IntRange", TlaVarKind::Int}}, {}, {}, {}, order, {}};
  // Memo is in the model but not in the export: its id can still be looked up for a message, and
  // the lookups that need its variables fail.
  const ExportedEntities exported{{customer, &c}, {order, &o}};

  // The scope follows declaration order, whatever the constraint's order.
  Result<BinderScope> scope = tla_entity_lookup({order, customer, order}, exported, model);
  ASSERT_TRUE(scope.ok());
  // Three entities were asked for and two are bound: the repeated order adds nothing.
  EXPECT_EQ(tla_forall_prefix(*scope), "\\A c \\in Customer_Ids, o \\in Order_Ids");
  EXPECT_EQ(tla_entity_lookup({order, memo}, exported, model).error().message(), "entity Memo missing from export");

  auto value = [](EntityKey entity, std::string column, EffectValue v) {
    return ConditionAtom{ConditionAtom::Value{entity, std::move(column), std::move(v)}};
  };
  auto compare = [](EntityKey entity, std::string column, CmpOp op, QualifiedRhs rhs) {
    return ConditionAtom{ConditionAtom::Compare{entity, std::move(column), op, std::move(rhs)}};
  };
  // Order's atom stays first although Customer comes first in the scope, and each variable is
  // indexed with its own entity's binder.
  EXPECT_EQ(error_of(tla_condition_formula({compare(order, "total", CmpOp::Gt, QualifiedRhs{QualifiedRhs::Int{3}}),
                                            value(customer, "vip", EffectValue{EffectValue::Bool{false}})},
                                           exported, *scope, model)),
            "ok: Order_total[o] > 3 /\\ Customer_vip[c] = FALSE");
  // Memo is missing from both the export and the scope; the message shows that the export is asked
  // first.
  EXPECT_EQ(error_of(tla_condition_formula({value(memo, "x", integer(1))}, exported, *scope, model)),
            "no axis for Memo");
  // Here the customer is exported but not bound. The integer would not fit the Bool `vip`, but the
  // missing binder is found before the value is looked at.
  BinderScope only_order = *tla_entity_lookup({order}, exported, model);
  EXPECT_EQ(error_of(tla_condition_formula({value(customer, "vip", integer(1))}, exported, only_order, model)),
            "missing binder");
  EXPECT_EQ(error_of(tla_condition_formula({value(order, "note", integer(1))}, exported, *scope, model)),
            "column `note` is not a TLA state axis");
  // The column has a variable and a binder, so the refusal comes from the kinds: an order needs
  // two integers and `vip` is a Bool.
  EXPECT_EQ(error_of(tla_condition_formula({compare(customer, "vip", CmpOp::Gt, QualifiedRhs{QualifiedRhs::Int{1}})},
                                           exported, *scope, model)),
            "column `vip` has no TLA state axis for this comparison");
  EXPECT_EQ(error_of(tla_condition_formula({}, exported, *scope, model)), "empty condition list");
}

TEST(TlaConditions, AlongJoinsThroughOwnerFunctions) {
  // Tag and Memo are related twice, once from each side, to make a pair the path cannot settle.
  // Note is related to Customer but left out of the export below, so its rows cannot be ranged
  // over.
  testing::BuiltModel built = testing::build_text(
      "entity Customer \"C\" { id: Int @pk }\nentity Order \"O\" { id: Int @pk }\nentity Memo \"M\" { id: Int @pk }\n"
      "entity Tag \"T\" { id: Int @pk }\nentity Note \"N\" { id: Int @pk }\n"
      "relate(Order, Customer, N:1)\nrelate(Memo, Order, N:1)\nrelate(Tag, Memo, N:1)\nrelate(Memo, Tag, 1:1)\n"
      "relate(Note, Customer, N:1)\n");
  const Model& model = built.build.model;
  const EntityKey customer = model.entities.key_at(0), order = model.entities.key_at(1),
                  memo = model.entities.key_at(2), tag = model.entities.key_at(3), note = model.entities.key_at(4);
  const TlaIndex index = build_tla_index(model);
  // The join reads binders, id sets and made functions, so the other fields stay at their
  // defaults. The customer and the tag need no id set, as no expected text ranges over them.
  TlaEntity c, o, m, t;
  c.binder = "c";
  o.binder = "o";
  o.id_set = "Order_Ids";
  o.made = "Order_made";
  m.binder = "m";
  m.id_set = "Memo_Ids";
  m.made = "Memo_made";
  t.binder = "t";
  const ExportedEntities exported{{customer, &c}, {order, &o}, {memo, &m}, {tag, &t}};
  const BinderScope scope{{customer, {&c, "c"}}, {order, {&o, "o"}}, {memo, {&m, "m"}}};
  const std::vector<TlaLink> link_list{
      {"Order", "Customer", "Order_owner", "Order_Ids", "Customer_Ids", order, customer},
      {"Memo", "Order", "Memo_owner", "Memo_Ids", "Order_Ids", memo, order},
      {"Tag", "Memo", "Tag_owner", "Tag_Ids", "Memo_Ids", tag, memo}};
  const LinkIndex links(link_list);
  // AlongContext holds references, so the warnings and the names have to outlive it, and they
  // carry over from each call to the next.
  std::vector<std::string> warnings;
  TlaNameTable names;
  const AlongContext along{
      exported, links, index, names, model, warnings, "forbidden(Customer, Order, Memo, ...)"};
  // The owner function applies to the many side, in either order written.
  EXPECT_EQ(tla_along_binding(std::vector{order, customer}, scope, along), "Order_owner[o] = c");
  // Order is the member side of the link, so turning the path round changes which index is the
  // member but not the text.
  EXPECT_EQ(tla_along_binding(std::vector{customer, order}, scope, along), "Order_owner[o] = c");
  // One place, or no path at all, has no pair to join. Neither may warn, which the check for empty
  // warnings further down also covers.
  EXPECT_EQ(tla_along_binding(std::vector{order}, scope, along), std::nullopt);
  EXPECT_EQ(tla_along_binding(std::nullopt, scope, along), std::nullopt);
  // A place of an entity the rule does not bind is some made row of it, one
  // per place, each joined to its neighbours.
  BinderScope ends = scope;
  // Without order in the scope, its place in the middle has to be read as some row under an \E,
  // while c and m stay the rule's own.
  ends.erase(order);
  EXPECT_EQ(tla_along_binding(std::vector{customer, order, memo}, ends, along),
            "(\\E o \\in Order_Ids: Order_made[o] /\\ Order_owner[o] = c /\\ Memo_owner[m] = o)");
  // The rule's row stands at the first place of its entity; a later place
  // of it is another row, as one of an entity the rule does not bind.
  EXPECT_EQ(tla_along_binding(std::vector{memo, order, customer, order, memo}, ends, along),
            "(\\E o \\in Order_Ids, o_2 \\in Order_Ids, m_2 \\in Memo_Ids: Order_made[o] /\\ Order_made[o_2] /\\ "
            "Memo_made[m_2] /\\ Memo_owner[m] = o /\\ Order_owner[o] = c /\\ Order_owner[o_2] = c /\\ "
            "Memo_owner[m_2] = o_2)");
  // Must stay after the paths that can be joined and before those that cannot, since the vector is
  // shared and not cleared.
  EXPECT_TRUE(warnings.empty());
  // A pair without a link ends the join, even after one with a link; so does
  // a pair several relations join, and a place of rows the module does not hold.
  EXPECT_EQ(tla_along_binding(std::vector{customer, order, memo, customer}, scope, along), std::nullopt);
  // Tag is not bound but is exported, so it gets its row. The call fails afterwards, at the pair
  // Memo and Tag, even though a link for that pair is in the list.
  EXPECT_EQ(tla_along_binding(std::vector{order, memo, tag}, scope, along), std::nullopt);
  // Fails while the rows are being chosen, before any pair is examined, so the warning shows the
  // whole path and not two neighbours.
  EXPECT_EQ(tla_along_binding(std::vector{memo, order, customer, note}, scope, along), std::nullopt);
  // One warning for each failed call, in call order. The rows are named Customer, Order and Memo
  // each time because that list follows the scope, whatever the path was.
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "forbidden(Customer, Order, Memo, ...): .along(Memo, Customer): no relate N:1/1:N link; "
                "quantifying over instance product: no relation joins Memo and Customer, so the path does not say "
                "which rows: the rule is asked of every tuple of rows of Customer, Order and Memo, related or not\n"
                "  hint: relate Memo and Customer, or name a path through an entity that one relation joins to each",
                "forbidden(Customer, Order, Memo, ...): .along(Memo, Tag): several relations join Memo and Tag, "
                "`relate(Tag, Memo, N:1)` and `relate(Memo, Tag, 1:1)`, and the path does not say which: the rule is "
                "asked of every tuple of rows of Customer, Order and Memo, related or not\n"
                "  hint: name a path from Memo to Tag through an entity that one relation joins to each",
                "forbidden(Customer, Order, Memo, ...): .along(Memo, Order, Customer, Note): the module holds no rows "
                "of Note: the rule is asked of every tuple of rows of Customer, Order and Memo, related or not\n"
                "  hint: give Note a column the module holds (an Enum, Bool, number, date or nullable column) or a "
                "use case that creates it"}));
}

}  // namespace
}  // namespace trovlet
