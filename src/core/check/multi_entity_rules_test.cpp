#include <gtest/gtest.h>

#include "core/check/rule_handlers.h"
#include "core/testing/rule_tables.h"
#include "core/testing/statement_cases.h"

namespace trovlet {
namespace {

// Lines 1 to 5; statements start on line 6.
const std::string kElements =
    "entity Order \"Order\" { id: Int @pk status: Enum(placed, paid, shipped) total: Money limit: Money due: Date }\n"
    "entity Customer \"Customer\" { id: Int @pk active: Bool limit: Money status: Enum(active, blocked) }\n"
    "entity OrderLine \"Order line\" { id: Int @pk qty: Int }\n"
    "usecase PlaceOrder \"Place order\"\n"
    "actor Alice \"Alice\"\n";

void expect_cases(const std::vector<testing::StatementCase>& cases) {
  testing::expect_statement_cases(kElements, cases, testing::rule_tables);
}

const std::string kTypeHint = "  hint: check that you are passing the right element type\n";
std::string unqualified(const std::string& where, const std::string& column) {
  return "error: m.trov:" + where + ": cross-entity constraint column '" + column +
         "' needs an entity qualifier\n  hint: write `Entity." + column + "` so the target entity is explicit\n";
}

TEST(MultiEntityRules, Forbidden) {
  expect_cases({
      {"leading entities, then the atoms' entities, each once; along keeps repeats",
       "forbidden(Order, Customer, Order.status == paid, Customer.active == false)\n"
       "forbidden(Order, Customer)\n"
       "forbidden(Customer.active == true, Order.total > Customer.limit).along(Order, Customer)\n"
       "forbidden(Order, Order, Order.status == paid).along(Order, Order, Nope).along(Customer)\n",
       "error: m.trov:9:67: undefined symbol: Nope\n",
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

TEST(MultiEntityRules, Invariant) {
  expect_cases({
      {"both sides needed; every argument must be an entity",
       "invariant(Order, Customer).when(Order.status == paid)\n"
       "invariant(Order, Customer).when(Order.status == paid).then(Customer.active == true)\n"
       "invariant().when(Order.status == paid).then(Customer.active == true)\n"
       "invariant(Order, Customer, \"x\", Order.total > 0).when(Order.status == paid).then(Customer.active == "
       "true)\n",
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

TEST(MultiEntityRules, After) {
  expect_cases({
      {"all assert calls in one record; every column names its entity",
       "after(PlaceOrder).assert(Order.status == placed).assert(Customer.active == true)\n"
       "after(PlaceOrder).assert(status == placed)\n"
       "after(Alice).assert(Order.status == placed)\n"
       "after(PlaceOrder, Order).assert(Order.total >= 0, Order.due < now).other(Order.status == paid)\n",
       unqualified("7:26", "status") +
           "error: m.trov:8:7: type mismatch in predicate 'after': argument 'Alice' has kind actor, expected "
           "usecase\n" +
           kTypeHint,
       "after usecase:PlaceOrder [entity:Order entity:Customer]: entity:Order.status = Variant(placed), "
       "entity:Customer.active = Bool(true)\n"
       "after usecase:PlaceOrder [entity:Order]: entity:Order.total >= Int(0), entity:Order.due < now\n"},
  });
}

TEST(MultiEntityRules, WhenQuantifiers) {
  expect_cases({
      {"targets: a leading reference, else the first other entity the conditions name",
       "when(Order, status == paid).has(OrderLine, qty > 0)\n"
       "when(Order, status == paid)\n"
       "when(Order, status == paid).none(Order.total > 0)\n"
       "when(Order, status == paid).has(OrderLine.qty > 0, Order.total > 1)\n"
       "when(Order.status == paid, Customer.active == true).none(Customer, limit < 0)\n",
       "",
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

TEST(MultiEntityRules, LongEntityListsKeepEachOnceInFirstOrder) {
  // Past a handful of entities the list changes how it finds repeats; the
  // record must not tell.
  std::string elements;
  std::string statement = "forbidden(";
  std::string listed;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "E" + std::to_string(i);
    elements += "entity " + name + " \"" + name + "\" { id: Int @pk on: Bool }\n";
    statement += name + ", ";
    listed += (i ? " entity:" : "entity:") + name;
  }
  statement += "E3, E19, E0, E7.on == true, E19.on == false)\n";
  testing::expect_statement_cases(
      elements,
      {{"twenty entities, three repeats", statement, "",
        "multi_forbidden [" + listed + "]: entity:E7.on = Bool(true), entity:E19.on = Bool(false)\n"}},
      testing::rule_tables);
}

}  // namespace
}  // namespace trovlet
