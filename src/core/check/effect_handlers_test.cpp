/*
 * Runs small source texts through the whole build and compares the diagnostics and the recorded
 * model, both rendered as text, with literal expectations. The first three tests put their
 * statements after one shared set of declarations, so the line numbers in their messages start at
 * 11. The last two build several files each, because they concern names shared between modules,
 * and they read the model directly instead of its tables. Since whole texts are compared, an
 * additional warning, a missing record or a changed order fails a case as surely as a wrong word.
 */
#include "core/check/effect_handlers.h"

#include <gtest/gtest.h>

#include "core/testing/statement_cases.h"
#include "core/testing/statement_tables.h"

namespace trovlet::effect_handlers_test {
namespace {

// Lines 1 to 10; statements start on line 11.
const std::string kElements =
    "usecase Pay \"Pay\"\n"
    "usecase Restock \"Restock\"\n"
    "event Paid \"Paid\"\n"
    "entity Order \"Order\" { id: Int @pk status: Enum(pending, paid) phase: Enum(open, closed) total: Money "
    "paid_at: DateTime @null }\n"
    "entity Customer \"Customer\" { id: Int @pk }\n"
    "entity Product \"Product\" { stock: Int selling: Int }\n"
    "field Total \"Total\"\n"
    "concept Sale \"Sale\"\n"
    "domain_object Cart \"Cart\"\n"
    "actor Alice \"Alice\"\n";

// Each case holds, in this order, a name, the statements, the expected diagnostics and the
// expected tables. An empty string in the third or fourth place states that nothing is reported or
// nothing is recorded.
void expect_cases(const std::vector<testing::StatementCase>& cases) {
  testing::expect_statement_cases(kElements, cases, [](const Model& m) { return testing::statement_tables(m); });
}

// Both hints end in a line break, so expectations for several diagnostics can be joined with + and
// still match the rendered output.
const std::string kTypeHint = "  hint: check that you are passing the right element type\n";
const std::string kColumnHint = "  hint: check the column name in the entity definition\n";
// `where` is line and column. The callers pass column 1, because with no comparison to point at
// the warning is placed at the start of the statement.
std::string no_comparison(const std::string& where) {
  return "warning: m.trov:" + where + ": `sets` on entity 'Order' has no comparison; it has no effect\n"
         "  hint: write one comparison as the third argument, such as `status == paid`, and one `sets` for each "
         "effect\n";
}
// Unlike the warning above, this one points at the comparison: in `sets(Restock, Product, stock`
// the third argument begins at column 24. The entity is fixed as 'Product', so it serves only
// statements on that entity.
std::string not_driven(const std::string& where, const std::string& comparison) {
  return "warning: m.trov:" + where + ": `sets` comparison `" + comparison +
         "` on entity 'Product' assigns no value, and without a drive it has no effect\n"
         "  hint: add `true` or `false` as the fourth argument to drive the comparison: `true` makes it hold after "
         "the step, `false` makes it fail\n";
}

// Whether a comparison is a value effect depends on its right side as well as on ==. `status ==
// paid` assigns a variant, so driving it with false is an error, while `stock == selling` compares
// two columns, assigns nothing, and is recorded as a comparison effect when driven by false. A
// drive may be bare or quoted; any other word, such as `maybe`, counts as no drive, which is
// harmless for a value effect but leaves `stock < 5` without effect.
TEST(EffectStatements, Sets) {
  // A statement with a problem already reported gets no second message. `sets(Alice, Order,
  // Order)` has a wrong first argument and no comparison, yet only the kind mismatch is expected,
  // and `paid_at == now` with false reports the column and not the drive as well. Columns can be
  // counted from the text: in `sets(Pay, Order, status` the third argument starts at 18. Repeated
  // effects are not merged, so three equal statements give three equal records.
  expect_cases({
      {"a value effect", "sets(usecase::Pay, Order, status == paid)\nsets(Paid, Order, paid_at == null)\n", "",
       "set_effect usecase:Pay entity:Order.status = Variant(paid)\n"
       "set_effect event:Paid entity:Order.paid_at = Null\n"},
      {"a fourth argument true changes nothing; another word is ignored",
       "sets(Pay, Order, status == paid, true)\nsets(Pay, Order, status == paid, maybe)\n"
       "sets(Pay, Order, status == paid, \"true\", extra)\n",
       "",
       "set_effect usecase:Pay entity:Order.status = Variant(paid)\n"
       "set_effect usecase:Pay entity:Order.status = Variant(paid)\n"
       "set_effect usecase:Pay entity:Order.status = Variant(paid)\n"},
      {"a value effect cannot be driven false", "sets(Pay, Order, status == paid, false)\n",
       "error: m.trov:11:18: sets(..., status == paid, false) is invalid: the fourth argument drives comparison "
       "propositions (e.g. `stock < selling`), not value equality\n"
       "  hint: omit `, false` and set a different value with `sets(..., status == other)`, or use a comparison "
       "proposition\n",
       ""},
      {"a driven comparison effect; undriven it has no effect",
       "sets(Restock, Product, stock < selling, true)\nsets(Restock, Product, stock >= 10, \"false\")\n"
       "sets(Restock, Product, stock < selling)\n",
       "warning: m.trov:13:24: `sets` comparison `stock < selling` on entity 'Product' assigns no value, and "
       "without a drive it has no effect\n"
       "  hint: add `true` or `false` as the fourth argument to drive the comparison: `true` makes it hold after "
       "the step, `false` makes it fail\n",
       "comparison_effect usecase:Restock entity:Product [stock<selling] true\n"
       "comparison_effect usecase:Restock entity:Product [stock>=10] false\n"},
      {"a rejected comparison records nothing", "sets(Restock, Product, stock < missing, true)\n",
       "error: m.trov:11:24: right-hand side column 'missing' not found in entity 'Product'\n" + kColumnHint, ""},
      {"a bad value is reported once, driven or not",
       "sets(Pay, Order, status == shipped)\nsets(Pay, Order, paid_at == now, false)\n",
       "error: m.trov:11:18: invalid enum value: column 'status' has no variant 'shipped'\n"
       "  hint: declared variants are: pending, paid\n"
       "error: m.trov:12:18: effect on non-state column 'paid_at' (type DateTime): only Enum, Bool, or @null "
       "columns define state\n"
       "  hint: use `null`, `present`, an enum variant, `true`/`false`, or an integer literal for Int/Money/Decimal\n",
       ""},
      {"sets needs an entity and a comparison; without one it is warned about",
       "sets(Pay, Alice, status == paid)\nsets(Pay, Order, Order)\nsets(Pay, Order)\n"
       "sets(Pay, Order, \"status == paid\")\nsets(Alice, Order, Order)\n",
       "error: m.trov:11:11: type mismatch in predicate 'sets': argument 'Alice' has kind actor, expected entity\n" +
           kTypeHint + no_comparison("12:1") + no_comparison("13:1") + no_comparison("14:1") +
           "error: m.trov:15:6: type mismatch in predicate 'sets': argument 'Alice' has kind actor, expected "
           "usecase|event\n" +
           kTypeHint,
       ""},
      {"a comparison that assigns no value is warned about unless driven",
       "sets(Restock, Product, stock == selling)\nsets(Restock, Product, stock < 5, maybe)\n"
       "sets(Restock, Product, stock == selling, false)\n",
       not_driven("11:24", "stock == selling") + not_driven("12:24", "stock < 5"),
       "comparison_effect usecase:Restock entity:Product [stock==selling] false\n"},
  });
}

// The mappings differ in what they leave behind. `maps_to` and `maps_field` each add a predicate
// and a mapping record, while `coordinates` adds only its own record. In the expected text the
// predicates come first and the mapping records after them, whatever the order of the statements,
// so a new case must group its lines the same way.
TEST(EffectStatements, RelateAndMappings) {
  // `written` is the cardinality exactly as it stands in the source, with its quotes if it has
  // them, so a quoted `"n:1"` is shown quoted. The ends are fixed as 'Order' and 'Customer' and
  // the column as 1.
  const auto cardinality_warning = [](int line, std::string_view written) {
    return "warning: m.trov:" + std::to_string(line) +
           ":1: relation between 'Order' and 'Customer' has cardinality `" + std::string(written) +
           "`, none of 1:1, 1:N, N:1 and N:M; it records no relation\n"
           "  hint: write one of `1:1`, `1:N`, `N:1` or `N:M`, with `N` and `M` in capitals, such as "
           "`relate(Order, Customer, N:1)`\n";
  };
  // A wrong kind of end silences the cardinality warning, as in `relate(Alice, Order, 1:M)`, but
  // does not stop a valid cardinality from being recorded: `relate(Alice, Order, N:M)` keeps its
  // predicate and names the end that is no entity '?'. For `maps_field`, an unknown column written
  // bare is reported at the argument (column 26) and a quoted one at the statement (column 1). The
  // dotted `a.total` is neither reported nor recorded. Among chained calls, `on_update(x.y)` and
  // `on_update()` set nothing, while `optional(x)` counts despite its argument.
  expect_cases({
      {"a cardinality written bare or quoted; other spellings record nothing and are warned about",
       "relate(Order, Customer, N:1)\nrelate(Product, Customer, \"N:1\")\nrelate(Order, Customer, \"n:1\")\n"
       "relate(Order, Customer, 1:M)\nrelate(Order, Customer, \"N:1 \")\nrelate(Alice, Order, 1:M)\n",
       cardinality_warning(13, "\"n:1\"") + cardinality_warning(14, "1:M") + cardinality_warning(15, "\"N:1 \"") +
           "error: m.trov:16:8: type mismatch in predicate 'relate': argument 'Alice' has kind actor, expected "
           "entity\n" +
           kTypeHint,
       "predicate N:1 entity:Order -> entity:Customer\npredicate N:1 entity:Product -> entity:Customer\n"},
      {"N:M is recorded with a warning at the statement", "relate(Order, Customer, N:M)\n",
       "warning: m.trov:11:1: N:M relation between 'Order' and 'Customer': direct N:M relations are not supported\n"
       "  hint: create an intermediate entity, e.g.:\n"
       "    entity OrderCustomer \"..\" { id: Int @pk }\n"
       "    relate(OrderCustomer, Order, N:1)\n"
       "    relate(OrderCustomer, Customer, N:1)\n",
       "predicate N:M entity:Order -> entity:Customer\n"},
      {"chained options: the last name wins; other forms and calls are ignored",
       "relate(Order, Customer, 1:N).on_delete(cascade).on_delete(\"restrict\").optional(x).on_update(x.y)"
       ".on_update().shout(loud)\n",
       "", "predicate 1:N entity:Order -> entity:Customer on_delete=restrict optional\n"},
      {"ends of another kind are reported and still related", "relate(Alice, Order, N:M)\n",
       "error: m.trov:11:8: type mismatch in predicate 'relate': argument 'Alice' has kind actor, expected entity\n" +
           kTypeHint +
           "warning: m.trov:11:1: N:M relation between '?' and 'Order': direct N:M relations are not supported\n"
           "  hint: create an intermediate entity, e.g.:\n"
           "    entity ?Order \"..\" { id: Int @pk }\n"
           "    relate(?Order, ?, N:1)\n"
           "    relate(?Order, Order, N:1)\n",
       "predicate N:M actor:Alice -> entity:Order\n"},
      {"maps_to from each conceptual kind; other kinds record nothing",
       "maps_to(Sale, Order)\nmaps_to(domain_object::Cart, Order)\nmaps_to(Alice, Order)\n",
       "error: m.trov:13:9: type mismatch in predicate 'maps_to': argument 'Alice' has kind actor, expected "
       "concept|domain_object|aggregate|valueobject\n" +
           kTypeHint,
       "predicate maps_to concept:Sale -> entity:Order\npredicate maps_to domain_object:Cart -> entity:Order\n"
       "concept_mapping concept:Sale -> entity:Order\nconcept_mapping domain_object:Cart -> entity:Order\n"},
      {"maps_field needs an existing column, written bare or quoted",
       "maps_field(field::Total, Order, total)\nmaps_field(Total, Order, totl)\nmaps_field(Total, Order, \"totl\")\n"
       "maps_field(Total, Order, a.total)\n",
       "error: m.trov:12:26: unknown column: entity 'Order' has no column 'totl'\n" + kColumnHint +
           "error: m.trov:13:1: unknown column: entity 'Order' has no column 'totl'\n" + kColumnHint,
       "predicate maps_field field:Total -> entity:Order\nfield_mapping field:Total -> entity:Order.total\n"},
      {"coordinates records a use case and two entities, and no relation",
       "coordinates(Pay, Order, Customer)\ncoordinates(Pay, Order, Alice)\n",
       "error: m.trov:12:25: type mismatch in predicate 'coordinates': argument 'Alice' has kind actor, expected "
       "entity\n" +
           kTypeHint,
       "coordination usecase:Pay entity:Order entity:Customer\n"},
  });
}

// Each statement stops at its first problem, checked in the order entity, column, column type,
// states. `transitions(Order.total, Paid, a -> b)` therefore reports only that `total` is no Enum,
// though `a` and `b` are no variants either. A statement that fails leaves neither a transition
// nor a State. Repeating a valid transition records it again but adds no further State.
TEST(EffectStatements, Transitions) {
  expect_cases({
      {"states match ignoring ASCII case and are kept as declared; each State is created once",
       "transitions(Order.status, Paid, PENDING -> Paid)\ntransitions(Order.status, event::Paid, pending -> paid)\n",
       "",
       "transition entity:Order.status pending -> paid by event:Paid\n"
       "transition entity:Order.status pending -> paid by event:Paid\n"
       "state state:Order_pending \"pending\"\nstate state:Order_paid \"paid\"\n"},
      {"the target must be Entity.column", "transitions(status, Paid, a -> b)\n",
       "error: m.trov:11:13: transitions first argument must be `Entity.column`, got 'status'\n"
       "  hint: write `transitions(Order.status, EvCapture, pending -> paid)`\n",
       ""},
      {"the third argument must be a transition", "transitions(Order.status, Paid, paid)\n",
       "error: m.trov:11:33: type mismatch in predicate 'transitions': argument 'paid' has kind value, expected "
       "from -> to\n" +
           kTypeHint,
       ""},
      {"entity, column and column type", "transitions(Nope.status, Paid, a -> b)\n"
       "transitions(Order.stat, Paid, a -> b)\ntransitions(Order.total, Paid, a -> b)\n",
       "error: m.trov:11:13: undefined symbol: Nope\n"
       "error: m.trov:12:13: unknown column: entity 'Order' has no column 'stat'\n" + kColumnHint +
           "error: m.trov:13:13: transitions column 'total' on entity 'Order' must be an Enum column\n"
           "  hint: lifecycle transitions bind an Enum status/lifecycle column\n",
       ""},
      {"an unknown state is reported at the statement, the first end first",
       "transitions(Order.status, Paid, shipped -> lost)\ntransitions(Order.status, Paid, paid -> lost)\n",
       "error: m.trov:11:1: invalid enum value: column 'status' has no variant 'shipped'\n"
       "  hint: declared variants are: pending, paid\n"
       "error: m.trov:12:1: invalid enum value: column 'status' has no variant 'lost'\n"
       "  hint: declared variants are: pending, paid\n",
       ""},
      {"the event must be an event", "transitions(Order.status, Pay, pending -> paid)\n",
       "error: m.trov:11:27: type mismatch in predicate 'transitions': argument 'Pay' has kind usecase, expected "
       "event\n" +
           kTypeHint,
       ""},
      {"each column set aside beside the lifecycle is warned about once, at its first transition",
       "transitions(Order.status, Paid, pending -> paid)\ntransitions(Order.phase, Paid, open -> closed)\n"
       "transitions(Order.status, Paid, paid -> pending)\ntransitions(Order.phase, Paid, closed -> open)\n",
       "warning: m.trov:12:13: entity 'Order' has transitions on columns 'status' and 'phase': its lifecycle column "
       "is 'status' (the first status-like name in byte order, else the first name), and the state analysis "
       "ignores the transitions on 'phase'\n"
       "  hint: one Enum lifecycle column per entity is supported; verify still takes the transitions on 'phase' as "
       "steps; move the other lifecycle to a separate entity or drop the extra `transitions`\n",
       "transition entity:Order.status pending -> paid by event:Paid\n"
       "transition entity:Order.phase open -> closed by event:Paid\n"
       "transition entity:Order.status paid -> pending by event:Paid\n"
       "transition entity:Order.phase closed -> open by event:Paid\n"
       "state state:Order_pending \"pending\"\nstate state:Order_paid \"paid\"\n"
       "state state:Order_open \"open\"\nstate state:Order_closed \"closed\"\n"},
      {"the lifecycle column is the first status-like name in byte order, whichever transition comes first",
       "transitions(Order.phase, Paid, open -> closed)\ntransitions(Order.status, Paid, pending -> paid)\n",
       "warning: m.trov:11:13: entity 'Order' has transitions on columns 'status' and 'phase': its lifecycle column "
       "is 'status' (the first status-like name in byte order, else the first name), and the state analysis "
       "ignores the transitions on 'phase'\n"
       "  hint: one Enum lifecycle column per entity is supported; verify still takes the transitions on 'phase' as "
       "steps; move the other lifecycle to a separate entity or drop the extra `transitions`\n",
       "transition entity:Order.phase open -> closed by event:Paid\n"
       "transition entity:Order.status pending -> paid by event:Paid\n"
       "state state:Order_open \"open\"\nstate state:Order_closed \"closed\"\n"
       "state state:Order_pending \"pending\"\nstate state:Order_paid \"paid\"\n"},
      {"entities whose state ids meet keep a State each, with one warning",
       "entity a_b \"AB\" { status: Enum(x, c) }\nentity a \"A\" { status: Enum(x, b_c) }\n"
       "transitions(a_b.status, Paid, x -> c)\ntransitions(a.status, Paid, x -> b_c)\n"
       "transitions(a.status, Paid, b_c -> x)\n",
       "warning: m.trov:14:13: state 'b_c' of entity 'a' and state 'c' of entity 'a_b' both have the id 'a_b_c'\n"
       "  hint: they are kept as two states, and a reference to 'a_b_c' names the first; rename an entity or a "
       "state so that the ids differ\n",
       "transition entity:a_b.status x -> c by event:Paid\ntransition entity:a.status x -> b_c by event:Paid\n"
       "transition entity:a.status b_c -> x by event:Paid\n"
       "state state:a_b_x \"x\"\nstate state:a_b_c \"c\"\nstate state:a_x \"x\"\nstate state:a_b_c \"b_c\"\n"},
      {"a created State is visible to later statements only",
       "performs(Alice, Order_paid)\ntransitions(Order.status, Paid, pending -> paid)\nperforms(Alice, Order_paid)\n",
       "error: m.trov:11:17: undefined symbol: Order_paid\n"
       "error: m.trov:13:17: type mismatch in predicate 'performs': argument 'Order_paid' has kind state, expected "
       "usecase|buc\n" +
           kTypeHint,
       "predicate performs actor:Alice -> state:Order_paid\n"
       "transition entity:Order.status pending -> paid by event:Paid\n"
       "state state:Order_pending \"pending\"\nstate state:Order_paid \"paid\"\n"},
  });
}

// A transition's entity is found as the entities of rules are: through the
// file's scope first, else by an id that one entity of the model carries;
// the entity may be written under an alias or a module path, which must
// then hold it.
TEST(EffectStatements, TransitionEntityAcrossModules) {
  // `Order` is declared in both modules and `Solo` only here, which gives the cases one shared id
  // and one unique id. The labels differ ("a", "b", "solo"), so a label tells which declaration
  // was found where the id could not.
  const std::string a = "module a\nentity Order \"a\" { status: Enum(open, shut) }\n"
                        "entity Solo \"solo\" { status: Enum(open, shut) }\n";
  const std::string b = "module b\nentity Order \"b\" { status: Enum(open, shut) }\n";
  const std::string header = "module m\nimport a as aa\nimport b as bb\nevent Shut \"Shut\"\n";
  // Without the position, which the case puts in front. The kind appears twice because both
  // matches are entities.
  const std::string ambiguous =
      "ambiguous reference: 'Order' matches multiple declarations (entity, entity)\n"
      "  hint: if kinds differ, qualify with `kind::Order`; if the same kind appears in multiple modules, use "
      "`import M as a` then `a.Order`\n";
  struct Case {
    const char* name;
    std::string target;
    std::string diagnostics;
    std::string entities;  // the label of each transition's entity
  };
  // Resolution that fails under a qualifier does not fall back to the unique id: `bb.Solo` is an
  // error although only one `Solo` exists. That message shows the module behind the alias,
  // `b.Solo`, while an unknown alias stays as written, `zz.Solo`. The error for a missing column
  // keeps the written alias too, `aa.Solo`.
  const Case cases[] = {
      {"an id one entity carries, not imported by name", "Solo.status", "", "solo\n"},
      {"the same under its alias", "aa.Solo.status", "", "solo\n"},
      {"the same under its module path", "a.Solo.status", "", "solo\n"},
      {"a shared id under an alias", "bb.Order.status", "", "b\n"},
      {"a shared id the file does not see", "Order.status", "error: m.trov:5:13: " + ambiguous, ""},
      {"a shared id under a module path the file does not import by alias", "a.Order.status", "", "a\n"},
      {"an id one entity carries, under the alias of another module", "bb.Solo.status",
       "error: m.trov:5:13: undefined symbol: b.Solo\n", ""},
      {"the same under that module's path", "b.Solo.status", "error: m.trov:5:13: undefined symbol: b.Solo\n", ""},
      {"an unknown alias before an id one entity carries", "zz.Solo.status",
       "error: m.trov:5:13: undefined symbol: zz.Solo\n", ""},
      {"an unknown alias before a shared id", "zz.Order.status", "error: m.trov:5:13: undefined symbol: zz.Order\n",
       ""},
      {"an id no entity carries", "Nope.status", "error: m.trov:5:13: undefined symbol: Nope\n", ""},
      {"an unknown alias", "zz.Nope.status", "error: m.trov:5:13: undefined symbol: zz.Nope\n", ""},
      {"a column the entity lacks, named as written", "aa.Solo.phase",
       "error: m.trov:5:13: unknown column: entity 'aa.Solo' has no column 'phase'\n" + kColumnHint, ""},
  };
  for (const Case& c : cases) {
    // The model is built anew for each case, so no transition or State carries over from the one
    // before.
    testing::BuiltModel built = testing::build_texts(
        {{"a.trov", a}, {"b.trov", b}, {"m.trov", header + "transitions(" + c.target + ", Shut, open -> shut)\n"}});
    EXPECT_EQ(built.diagnostics, c.diagnostics) << c.name;
    std::string entities;
    // The entity is looked up through the key stored in the transition, so this checks the
    // declaration that was bound and not the written name. When the target does not resolve there
    // is no transition and the text stays empty.
    for (const StateTransition& t : built.build.model.state_transitions)
      entities += built.build.model.entities.get(t.entity).label + "\n";
    EXPECT_EQ(entities, c.entities) << c.name;
  }
}

// Two declared States of one id (two modules) are both the lifecycle's
// state: transitions add no third, fourth, ... State for that id, and every
// State in the arena can be found through the name index.
TEST(EffectStatements, DeclaredStatesOfOneIdAreNotDuplicated) {
  // c.trov declares no `Order_paid` and imports neither module, so the lifecycle state has two
  // candidates of equal standing. The repeated transition and the one from paid to paid make the
  // handler ask for that state four times in all, which would expose a State added on each
  // request.
  testing::BuiltModel built = testing::build_texts({
      {"a.trov", "module a\nstate Order_paid \"Paid in a\"\n"},
      {"b.trov", "module b\nstate Order_paid \"Paid in b\"\n"},
      {"c.trov",
       "entity Order \"Order\" { status: Enum(pending, paid) }\nevent Paid \"Paid\"\n"
       "transitions(Order.status, Paid, pending -> paid)\ntransitions(Order.status, Paid, pending -> paid)\n"
       "transitions(Order.status, Paid, paid -> paid)\n"},
  });
  EXPECT_EQ(built.diagnostics, "");
  const Model& model = built.build.model;
  // Order_paid contributes two States and Order_pending one; a further State for `paid` would make
  // it four.
  EXPECT_EQ(model.states.size(), 3u);  // the two declared, and Order_pending
  for (const auto& [key, state] : model.states) {
    // The index holds nodes of several kinds, so the State's key is turned into a NodeId before it
    // is compared with the candidates.
    const NodeId node = key;
    const auto& candidates = model.name_index.entries.at(state.id);
    // The match is by node and not by id. Both declared States are listed under `Order_paid`, so
    // finding the id alone would not show that this particular State can be reached.
    const bool indexed = std::any_of(candidates.begin(), candidates.end(),
                                     [&](const NameCandidate& c) { return c.node == node; });
    EXPECT_TRUE(indexed) << state.id;
  }
  // Order_pending comes from a transition and is declared nowhere in the sources, so the span
  // table has no place for it.
  EXPECT_FALSE(span_of(model.span_table, "state", "Order_pending"));
}

}  // namespace
}  // namespace trovlet::effect_handlers_test
