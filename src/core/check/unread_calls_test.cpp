/*
 * Checks the warnings for unread chained calls by running small rule statements against a fixed
 * set of elements. Each case holds a label, the statements, the expected diagnostics and the
 * expected rule tables. The tables matter as much as the warnings: they show that a rule keeps its
 * conditions and the calls it does read, while an unread call leaves no row. The helpers below
 * build the expected text, so a change of wording in the diagnostics has to be made here too.
 */
#include "core/check/unread_calls.h"

#include <gtest/gtest.h>

#include "core/testing/rule_tables.h"
#include "core/testing/statement_cases.h"

namespace trovlet {
namespace {

// Lines 1 to 4; statements start on line 5. Every rule below holds or
// records nothing, so only the warnings about calls are left.
const std::string kElements =
    "entity Order \"Order\" { id: Int @pk status: Enum(placed, paid) archived: Bool }\n"
    "entity Customer \"Customer\" { id: Int @pk active: Bool }\n"
    "entity OrderLine \"Order line\" { id: Int @pk qty: Int }\n"
    "usecase PlaceOrder \"Place order\"\n";

// Lays out one expected warning with its hint on a second, indented line, and ends it with a
// newline so that several can be joined with `+` in the order they are emitted. `where` is line
// and column, such as `5:51`.
std::string warning(const std::string& where, const std::string& message, const std::string& hint) {
  return "warning: m.trov:" + where + ": " + message + "\n  hint: " + hint + "\n";
}
// The text for a `has` or `none` outside the forbidden rules, used here for `required`,
// `exclusive` and `after`. The call name is put into the hint as well, so a `none` is answered
// with an example that uses `none`.
std::string quantifier(const std::string& where, const std::string& call) {
  return warning(where,
                 "`." + call +
                     "(...)` is read only in `when(...)` and in an invariant that names two or more entities; here "
                     "it checks nothing",
                 "write `when(Entity, condition)." + call + "(Other)`, or name both entities: `invariant(Entity, " +
                     "Other).when(...)." + call + "(Other)`");
}
// The message is the same as for the other rules and only the hint differs. It shows both `none`
// and `has` whichever was written, because inside a forbidden rule the call alone does not tell
// which meaning was wanted.
std::string forbidden_quantifier(const std::string& where, const std::string& call) {
  return warning(where,
                 "`." + call +
                     "(...)` is read only in `when(...)` and in an invariant that names two or more entities; here "
                     "it checks nothing",
                 "a forbidden related row is written `when(Entity, condition).none(Other, condition)`, and a "
                 "required one `when(Entity, condition).has(Other, condition)`");
}
// The text for a call that is not a quantifier. `statement` is the name as written, so both forms
// of `forbidden` pass the same word, and `reads` is what tells them apart: no call for one entity,
// only `along` for several.
std::string not_read(const std::string& where, const std::string& call, const std::string& statement,
                     const std::string& reads) {
  return warning(where, "`." + call + "(...)` is not read in `" + statement + "(...)`; it checks nothing",
                 "`" + statement + "(...)` reads " + reads);
}

// The shared start of the hint for `forbidden` with one entity, `required` and `exclusive`. Each
// case appends its own example, so a hint that borrowed another rule's example would not match.
const std::string kNoCallAfterEntity = "no chained call: write each condition after the entity, such as ";

// Goes through the eight forms and then two limits: a rule whose entity is unknown still gets its
// warning after the error, and statements that are not rules get none. Several cases mix read and
// unread calls, so skipping the whole chain or warning at all of it would not match.
TEST(UnreadCalls, EachRuleWarnsAtTheCallsItDoesNotRead) {
  // A position is that of the call's dot, counted from 1. In the first case `forbidden(Order,
  // status == placed, status == paid)` takes 50 characters, so `.has` is at 5:51.
  // `.has(OrderLine)` takes 15 more, which puts `.when` at 5:66. Editing a statement moves the
  // columns of the calls after the edit.
  testing::expect_statement_cases(
      kElements,
      {
          {"forbidden of one entity reads no call; a quantifier there is told its polarity",
           "forbidden(Order, status == placed, status == paid).has(OrderLine).when(archived == true)\n",
           forbidden_quantifier("5:51", "has") +
               not_read("5:66", "when", "forbidden",
                        kNoCallAfterEntity + "`forbidden(Order, status == paid, total > 0)`"),
           "forbidden entity:Order: status = Variant(placed), status = Variant(paid)\n"},
          {"forbidden across entities reads only `along`",
           "forbidden(Order, Customer, Order.status == placed, Order.status == paid).none(OrderLine)"
           ".along(Order, Customer).then(Customer.active == true)\n",
           forbidden_quantifier("5:73", "none") +
               not_read("5:112", "then", "forbidden",
                        "only `.along(...)`: write each condition after the entities, such as "
                        "`forbidden(Order, Customer, Order.status == paid, Customer.active == false)`"),
           "multi_forbidden [entity:Order entity:Customer]: entity:Order.status = Variant(placed), "
           "entity:Order.status = Variant(paid) along [entity:Order entity:Customer]\n"},
          {"required and exclusive read no call",
           "required(Order, archived == false).none(OrderLine)\n"
           "exclusive(Order, status == placed, status == paid).has(OrderLine).along(Order)\n",
           quantifier("5:35", "none") + quantifier("6:51", "has") +
               not_read("6:66", "along", "exclusive",
                        kNoCallAfterEntity + "`exclusive(Order, status == open, archived == true)`"),
           "required entity:Order: archived = Bool(false)\n"
           "exclusive entity:Order: status = Variant(placed), status = Variant(paid)\n"},
          {"required names its own example", "required(Order, archived == false).assert(status == paid)\n",
           not_read("5:35", "assert", "required", kNoCallAfterEntity + "`required(Order, total > 0)`"),
           "required entity:Order: archived = Bool(false)\n"},
          {"an invariant of one entity reads `when` and `then`",
           "invariant(Order).when(status == paid).then(status == paid).where(archived == true)\n",
           not_read("5:59", "where", "invariant",
                    "only `.when(...)` and `.then(...)`, such as "
                    "`invariant(Order).when(status == paid).then(paid_at == present)`"),
           "invariant entity:Order: when status = Variant(paid) then status = Variant(paid)\n"},
          {"an invariant across entities reads `when`, `then`, `has`, `none` and `along`",
           "invariant(Order, Customer).when(Order.status == paid).then(Order.status == paid).has(OrderLine)"
           ".along(Order, Customer).assert(Customer.active == true)\n",
           not_read("5:119", "assert", "invariant",
                    "only `.when(...)`, `.then(...)`, `.has(...)`, `.none(...)` and `.along(...)`"),
           "multi_invariant [entity:Order entity:Customer]: when entity:Order.status = Variant(paid) then "
           "entity:Order.status = Variant(paid) along [entity:Order entity:Customer]\n"
           "has entity:Order -> entity:OrderLine: when entity:Order.status = Variant(paid) where \n"},
          {"after reads only `assert`",
           "after(PlaceOrder).assert(Order.status == paid).none(OrderLine).when(Order.archived == false)\n",
           quantifier("5:47", "none") +
               not_read("5:63", "when", "after",
                        "only `.assert(...)`, such as `after(PlaceOrder).assert(Order.status == placed)`"),
           "after usecase:PlaceOrder [entity:Order]: entity:Order.status = Variant(paid)\n"},
          {"when reads only `has` and `none`",
           "when(Order, status == paid).has(OrderLine).where(qty > 0).then(archived == true)\n",
           not_read("5:43", "where", "when",
                    "only `.has(...)` and `.none(...)`, each with the conditions on the related row inside it, "
                    "such as `.has(OrderLine, cancelled == false)`") +
               not_read("5:58", "then", "when",
                        "only `.has(...)` and `.none(...)`, each with the conditions on the related row inside "
                        "it, such as `.has(OrderLine, cancelled == false)`"),
           "has entity:Order -> entity:OrderLine: when entity:Order.status = Variant(paid) where \n"},
          {"a rule that failed is still told about the calls it ignores",
           "forbidden(Ordr, status == paid).has(OrderLine)\n",
           "error: m.trov:5:11: undefined symbol: Ordr\n" + forbidden_quantifier("5:32", "has"), ""},
          {"other statements keep their calls to themselves",
           "relate(OrderLine, Order, N:1).optional().has(Order)\n"
           "creates(PlaceOrder, Order).when(Order.status == paid)\n",
           "", ""},
      },
      testing::rule_tables);
}

}  // namespace
}  // namespace trovlet
