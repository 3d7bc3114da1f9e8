/*
 * These tests run short model sources through the checker and compare two texts: the diagnostics
 * reported and the rule records left in the model. Each case gives a title, its statements, the
 * expected diagnostics and the expected rows, and either text may be empty. Most cases share one
 * set of elements put before their statements, so positions in the expected text count from the
 * top of the joined source. The small string builders below produce whole diagnostics, hint line
 * included, so that expectations can be joined in reporting order.
 */
#include <gtest/gtest.h>

#include "core/check/rule_handlers.h"
#include "core/testing/rule_tables.h"
#include "core/testing/statement_cases.h"

namespace trovlet::multi_entity_rules_test {
namespace {

// Lines 1 to 5; statements start on line 6.
const std::string kElements =
    "entity Order \"Order\" { id: Int @pk status: Enum(placed, paid, shipped) total: Money limit: Money due: Date }\n"
    "entity Customer \"Customer\" { id: Int @pk active: Bool limit: Money status: Enum(active, blocked) }\n"
    "entity OrderLine \"Order line\" { id: Int @pk qty: Int }\n"
    "usecase PlaceOrder \"Place order\"\n"
    "actor Alice \"Alice\"\n";

// Puts the shared elements before every case. A line added to or removed from kElements moves
// every expected position, and a renamed column or variant changes the expected rows and hints
// too.
void expect_cases(const std::vector<testing::StatementCase>& cases) {
  testing::expect_statement_cases(kElements, cases, testing::rule_tables);
}

// The second line of every type mismatch error. Like the other pieces it ends in a newline, so the
// next diagnostic can be appended directly.
const std::string kTypeHint = "  hint: check that you are passing the right element type\n";
// The position 7:1 is part of the text, so this fits only a case whose second statement is the one
// without a condition.
const std::string kNoCrossCondition =
    "warning: m.trov:7:1: forbidden rule across entities has no condition; it checks nothing\n"
    "  hint: add a comparison after the entities, such as `Order.status == paid`, each column written with its "
    "entity\n";
std::string unqualified(const std::string& where, const std::string& column) {
  return "error: m.trov:" + where + ": cross-entity constraint column '" + column +
         "' needs an entity qualifier\n  hint: write `Entity." + column + "` so the target entity is explicit\n";
}

// Covers where the entity list comes from and what survives a failed argument. In
// `forbidden(Customer.active == true, Order.total > Customer.limit)` no reference leads, so the
// atoms supply the list: Customer, then Order, with the Customer on the right already present. The
// `along` path is kept apart from that list: it holds its own order and its repeats, and adds no
// entity to the record.
TEST(MultiEntityRules, Forbidden) {
  // In the first case only the first `along` is read: `Nope` is reported and dropped from the
  // path, and the later `.along(Customer)` leaves no trace. In the second, a bare `status`
  // resolves when Order is the only entity in scope, but not beside Customer; Alice is reported
  // and skipped, so the record still forms. In the third, `pending` gets two errors at one place,
  // first as a variant and then as a column, while `Order.due == now` is reported and still
  // recorded as a comparison.
  expect_cases({
      {"leading entities, then the atoms' entities, each once; along keeps repeats",
       "forbidden(Order, Customer, Order.status == paid, Customer.active == false)\n"
       "forbidden(Order, Customer)\n"
       "forbidden(Customer.active == true, Order.total > Customer.limit).along(Order, Customer)\n"
       "forbidden(Order, Order, Order.status == paid).along(Order, Order, Nope).along(Customer)\n",
       kNoCrossCondition + "error: m.trov:9:67: undefined symbol: Nope\n",
       "multi_forbidden [entity:Order entity:Customer]: entity:Order.status = Variant(paid), entity:Customer.active "
       "= Bool(false)\n"
       "multi_forbidden [entity:Customer entity:Order]: entity:Customer.active = Bool(true), entity:Order.total > "
       "entity:Customer.limit along [entity:Order entity:Customer]\n"
       "multi_forbidden [entity:Order]: entity:Order.status = Variant(paid) along [entity:Order entity:Order]\n"},
      {"bare columns need a one-entity scope; failed arguments are left out",
       "forbidden(Order, Customer, status == paid)\n"
       "forbidden(Order, status == paid).along(Customer)\n"
       "forbidden(Order, Alice, \"x\", Order.status == paid)\n",
       unqualified("6:28", "status") +
           "error: m.trov:8:18: type mismatch in predicate 'forbidden': argument 'Alice' has kind actor, expected "
           "entity\n" +
           kTypeHint,
       "multi_forbidden [entity:Order]: entity:Order.status = Variant(paid) along [entity:Customer]\n"
       "multi_forbidden [entity:Order]: entity:Order.status = Variant(paid)\n"},
      {"a failed value try falls through to the comparison typing",
       "forbidden(Order, Customer, Order.status == pending)\n"
       "forbidden(Order.status == Customer.status, Order.due == now)\n",
       "error: m.trov:6:28: invalid enum value: column 'status' has no variant 'pending'\n"
       "  hint: declared variants are: placed, paid, shipped\n" +
           unqualified("6:28", "pending") +
           "error: m.trov:7:44: effect on non-state column 'due' (type Date): only Enum, Bool, or @null columns "
           "define state\n"
           "  hint: use `null`, `present`, an enum variant, `true`/`false`, or an integer literal for "
           "Int/Money/Decimal\n",
       "multi_forbidden [entity:Order entity:Customer]: entity:Order.status == entity:Customer.status, "
       "entity:Order.due == now\n"},
  });
}

// Covers the two sides of an invariant and the moment at which quantifier calls see the `when`
// atoms. An argument that is no entity is an error of its own but does not stop the record,
// because the calls are lowered against the entities that did resolve. With no arguments at all,
// the list is filled from the atoms, the `when` side before the `then` side.
TEST(MultiEntityRules, Invariant) {
  // Calls are read from left to right, and a quantifier copies the `when` atoms gathered so far.
  // That is why `has`, written before `.when(...)`, shows an empty `when`, while `none`, written
  // after it, carries `Order.status = paid`. Both start from Order, the first entity named. The
  // bare `qty` resolves although OrderLine is not an argument of the invariant, since a
  // quantifier's conditions are lowered against its target alone.
  expect_cases({
      {"both sides needed; every argument must be an entity",
       "invariant(Order, Customer).when(Order.status == paid)\n"
       "invariant(Order, Customer).when(Order.status == paid).then(Customer.active == true)\n"
       "invariant().when(Order.status == paid).then(Customer.active == true)\n"
       "invariant(Order, Customer, \"x\", Order.total > 0).when(Order.status == paid).then(Customer.active == "
       "true)\n",
       "warning: m.trov:6:1: invariant rule across entities has no `then` condition; it checks nothing\n"
       "  hint: write both sides, `.when(...)` and `.then(...)`, each with a comparison such as "
       "`Order.status == paid`, each column written with its entity\n"
       "error: m.trov:1:1: type mismatch in predicate 'invariant': argument 'x' has kind literal, expected entity\n" +
           kTypeHint +
           "error: m.trov:9:33: type mismatch in predicate 'invariant': argument '<expr>' has kind expression, "
           "expected entity\n" +
           kTypeHint,
       "multi_invariant [entity:Order entity:Customer]: when entity:Order.status = Variant(paid) then "
       "entity:Customer.active = Bool(true)\n"
       "multi_invariant [entity:Order entity:Customer]: when entity:Order.status = Variant(paid) then "
       "entity:Customer.active = Bool(true)\n"
       "multi_invariant [entity:Order entity:Customer]: when entity:Order.status = Variant(paid) then "
       "entity:Customer.active = Bool(true)\n"},
      {"quantifier calls take the when atoms collected before them",
       "invariant(Order, Customer).has(OrderLine, qty > 0).when(Order.status == paid).then(Customer.active == "
       "true).none(OrderLine.qty > 5)\n",
       "",
       "multi_invariant [entity:Order entity:Customer]: when entity:Order.status = Variant(paid) then "
       "entity:Customer.active = Bool(true)\n"
       "has entity:Order -> entity:OrderLine: when  where entity:OrderLine.qty > Int(0)\n"
       "none entity:Order -> entity:OrderLine: when entity:Order.status = Variant(paid) where entity:OrderLine.qty "
       "> Int(5)\n"},
  });
}

// Covers how `after` gathers its assertions. Two `assert` calls give one record with both atoms,
// and the entities come from those atoms alone.
TEST(MultiEntityRules, After) {
  // The bare `status` fails because conditions are lowered with an empty scope, so even an entity
  // passed as a second argument would not qualify it. A first argument that is an actor gives an
  // error and no record. The unread `.other(...)` gives a warning at its dot, column 67, and its
  // condition stays out of the record, but the two assertions before it are kept.
  expect_cases({
      {"all assert calls in one record; every column names its entity",
       "after(PlaceOrder).assert(Order.status == placed).assert(Customer.active == true)\n"
       "after(PlaceOrder).assert(status == placed)\n"
       "after(Alice).assert(Order.status == placed)\n"
       "after(PlaceOrder, Order).assert(Order.total >= 0, Order.due < now).other(Order.status == paid)\n",
       unqualified("7:26", "status") +
           "error: m.trov:8:7: type mismatch in predicate 'after': argument 'Alice' has kind actor, expected "
           "usecase\n" +
           kTypeHint +
           "warning: m.trov:9:67: `.other(...)` is not read in `after(...)`; it checks nothing\n"
           "  hint: `after(...)` reads only `.assert(...)`, such as `after(PlaceOrder).assert(Order.status == "
           "placed)`\n",
       "after usecase:PlaceOrder [entity:Order entity:Customer]: entity:Order.status = Variant(placed), "
       "entity:Customer.active = Bool(true)\n"
       "after usecase:PlaceOrder [entity:Order]: entity:Order.total >= Int(0), entity:Order.due < now\n"},
  });
}

// Covers how `has` and `none` choose the related entity, and that a problem met while looking for
// it is reported only once, although the conditions may be lowered twice.
TEST(MultiEntityRules, WhenQuantifiers) {
  // In `.has(OrderLine.qty > 0, Order.total > 1)` the target is OrderLine, the first entity other
  // than Order, and the Order condition still stays in `where`. In `.none(Order.total > 0)`
  // nothing but Order is named, so Order is its own target. With `.none(Customer, limit < 0)` the
  // bare `limit` belongs to Customer, although Order has such a column too. In the second case a
  // quoted "OrderLine" is a string and not a reference, so it sets no target and `qty` stays
  // unqualified; in the last statement the `when` has no atom, so its quantifier is not looked at.
  expect_cases({
      {"targets: a leading reference, else the first other entity the conditions name",
       "when(Order, status == paid).has(OrderLine, qty > 0)\n"
       "when(Order, status == paid)\n"
       "when(Order, status == paid).none(Order.total > 0)\n"
       "when(Order, status == paid).has(OrderLine.qty > 0, Order.total > 1)\n"
       "when(Order.status == paid, Customer.active == true).none(Customer, limit < 0)\n",
       "warning: m.trov:7:1: `when` rule has no `.has(...)` or `.none(...)`; it checks nothing\n"
       "  hint: add `.has(Entity)` (some related row), `.none(Entity)` (no related row), or either with "
       "conditions on that row, such as `.has(OrderLine, cancelled == false)`\n",
       "has entity:Order -> entity:OrderLine: when entity:Order.status = Variant(paid) where entity:OrderLine.qty > "
       "Int(0)\n"
       "none entity:Order -> entity:Order: when entity:Order.status = Variant(paid) where entity:Order.total > "
       "Int(0)\n"
       "has entity:Order -> entity:OrderLine: when entity:Order.status = Variant(paid) where entity:OrderLine.qty > "
       "Int(0), entity:Order.total > Int(1)\n"
       "none entity:Order -> entity:Customer: when entity:Order.status = Variant(paid), entity:Customer.active = "
       "Bool(true) where entity:Customer.limit < Int(0)\n"},
      {"each problem is reported once, and nothing without a target or a when atom",
       "when(Order, status == paid).has(qty > 0)\n"
       "when(Order, status == paid).has(Ordr.qty > 0)\n"
       "when(Order, status == paid).has(\"OrderLine\", qty > 0)\n"
       "when(Order, status == paid).has(Nope, qty > 0)\n"
       "when(status == paid).has(OrderLine, qty > 0)\n",
       unqualified("6:33", "qty") + "error: m.trov:7:33: undefined symbol: Ordr\n" + unqualified("8:46", "qty") +
           "error: m.trov:9:33: undefined symbol: Nope\n" + unqualified("10:6", "status"),
       ""},
  });
}

// Unlike unqualified(), this leaves the message and hint to the caller, since each kind of
// statement words its own. Both must match to the letter.
std::string warning(const std::string& where, const std::string& message, const std::string& hint) {
  return "warning: m.trov:" + where + ": " + message + "\n  hint: " + hint + "\n";
}

// Separates a call that names only its target, which is a complete rule, from one whose conditions
// could not be read, which is not.
TEST(MultiEntityRules, QuantifierOfTheRelatedEntityAlone) {
  // An empty `where` prints as nothing after the word, so these expected rows end in a space
  // before the newline. In the second case the quoted "qty > 0" yields no atom; recording the call
  // anyway would turn it into the wider rule "any related row", so it is dropped with a warning.
  // The three warnings point at the dot of each call, columns 28, 54 and 61. The statement itself
  // gets none, because it does have quantifier calls.
  expect_cases({
      {"has(E) and none(E) ask for some related row and for none: an empty where",
       "when(Order, status == paid).has(OrderLine).none(Customer)\n"
       "invariant(Order, OrderLine).has(OrderLine)\n",
       "",
       "has entity:Order -> entity:OrderLine: when entity:Order.status = Variant(paid) where \n"
       "none entity:Order -> entity:Customer: when entity:Order.status = Variant(paid) where \n"
       "has entity:Order -> entity:OrderLine: when  where \n"},
      {"a call with conditions none of which is read, or with no entity, records nothing and says so",
       "when(Order, status == paid).has(OrderLine, \"qty > 0\").none().has(\"OrderLine\")\n",
       warning("6:28", "`.has(...)` on entity 'OrderLine' has conditions, none of which is a comparison; it checks "
               "nothing",
               "write each condition as a comparison such as `cancelled == false`, or name only the entity, "
               "`.has(OrderLine)`, for any related row") +
           warning("6:54", "`.none(...)` names no related entity; it checks nothing",
                   "name the related entity, as in `.none(OrderLine)`, with conditions on its row after it where "
                   "needed, such as `.none(OrderLine, cancelled == false)`") +
           warning("6:61", "`.has(...)` names no related entity; it checks nothing",
                   "name the related entity, as in `.has(OrderLine)`, with conditions on its row after it where "
                   "needed, such as `.has(OrderLine, cancelled == false)`"),
       ""},
  });
}

TEST(MultiEntityRules, StatementsThatRecordNothingAreWarnedAbout) {
  // Shared by the three invariants below that lack a `when`; the hint is the same whichever side
  // is missing.
  const std::string both_sides =
      "write both sides, `.when(...)` and `.then(...)`, each with a comparison such as `Order.status == paid`, "
      "each column written with its entity";
  expect_cases({
      {"each statement form, at its place",
       "when(Order).has(OrderLine)\n"
       "when(Order, status == paid).hass(OrderLine)\n"
       "forbidden(Order, Customer, \"Order.status == paid\")\n"
       "invariant(Order, Customer).then(Customer.active == true).has(OrderLine)\n"
       "invariant(Order, Customer)\n"
       "invariant().has(OrderLine)\n"
       "after(PlaceOrder).assert(\"Order.status == placed\")\n",
       warning("6:1", "`when` rule has no condition; it checks nothing",
               "write a comparison after the entity, such as `when(Order, status == paid).has(OrderLine)`") +
           warning("7:1", "`when` rule has no `.has(...)` or `.none(...)`; it checks nothing",
                   "add `.has(Entity)` (some related row), `.none(Entity)` (no related row), or either with "
                   "conditions on that row, such as `.has(OrderLine, cancelled == false)`") +
           warning("7:28", "`.hass(...)` is not read in `when(...)`; it checks nothing",
                   "`when(...)` reads only `.has(...)` and `.none(...)`, each with the conditions on the related "
                   "row inside it, such as `.has(OrderLine, cancelled == false)`") +
           warning("8:1", "forbidden rule across entities has no condition; it checks nothing",
                   "add a comparison after the entities, such as `Order.status == paid`, each column written with "
                   "its entity") +
           warning("9:1", "invariant rule across entities has no `when` condition; it checks nothing", both_sides) +
           warning("10:1", "invariant rule across entities has no `when` condition; it checks nothing",
                   both_sides) +
           warning("11:12",
                   "`.has(...)` is read only in `when(...)` and in an invariant that names two or more entities; "
                   "here it checks nothing",
                   "write `when(Entity, condition).has(Other)`, or name both entities: "
                   "`invariant(Entity, Other).when(...).has(Other)`") +
           warning("11:1", "invariant rule across entities has no `when` condition; it checks nothing",
                   both_sides) +
           warning("12:1", "`after` rule of use case 'PlaceOrder' has no `.assert(...)` condition; it checks nothing",
                   "add `.assert(Entity.column == value)` with what holds after the use case runs, each column "
                   "written with its entity"),
       "has entity:Order -> entity:OrderLine: when  where \n"},
      {"a `when` written for a quantifier needs no `then`; a reported part is warned about no further",
       "invariant(Order, OrderLine).when(Order.status == paid).none(OrderLine)\n"
       "forbidden(Order, Nope)\n"
       "when(Order, status == bogus).has(OrderLine)\n",
       "error: m.trov:7:18: undefined symbol: Nope\n"
       "error: m.trov:8:13: invalid enum value: column 'status' has no variant 'bogus'\n"
       "  hint: declared variants are: placed, paid, shipped\n"
       "error: m.trov:8:13: unknown column: entity 'Order' has no column 'bogus'\n"
       "  hint: check the column name in the entity definition\n",
       "none entity:Order -> entity:OrderLine: when entity:Order.status = Variant(paid) where \n"},
  });
}

// Guards the switch in EntityList from scanning to a set, which happens once 16 keys are held.
TEST(MultiEntityRules, LongEntityListsKeepEachOnceInFirstOrder) {
  // Past a handful of entities the list changes how it finds repeats; the
  // record must not tell.
  std::string elements;
  std::string statement = "forbidden(";
  std::string listed;
  // Has to stay well above 16. With twenty entities, E0 to E15 are found by scanning, and E16 is
  // the first to go through the set, which is filled with the earlier keys at that point.
  for (int i = 0; i < 20; ++i) {
    const std::string name = "E" + std::to_string(i);
    elements += "entity " + name + " \"" + name + "\" { id: Int @pk on: Bool }\n";
    // Each name brings its own comma, so the repeats and conditions can follow without a special
    // case for the last one.
    statement += name + ", ";
    listed += (i ? " entity:" : "entity:") + name;
  }
  // E3 and E0 were added before the switch and E19 after it, so a set that missed either group
  // would list one of them twice. The two conditions then name E7 and E19 once more through their
  // atoms.
  statement += "E3, E19, E0, E7.on == true, E19.on == false)\n";
  // Calls the helper directly because these elements take the place of kElements. No diagnostics
  // are expected, so no position depends on how many lines were generated.
  testing::expect_statement_cases(
      elements,
      {{"twenty entities, three repeats", statement, "",
        "multi_forbidden [" + listed + "]: entity:E7.on = Bool(true), entity:E19.on = Bool(false)\n"}},
      testing::rule_tables);
}

}  // namespace
}  // namespace trovlet::multi_entity_rules_test
