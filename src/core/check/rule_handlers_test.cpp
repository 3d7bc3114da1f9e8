/*
 * Runs short rule statements against one fixed set of elements and compares both the diagnostics
 * and the printed rule tables, for forbidden, required and exclusive rules and for the invariant
 * of one entity. Each case holds a description, the statements, the expected diagnostics and the
 * expected table text; an empty string means nothing is expected there. The hint constants and the
 * two warning builders keep the long texts in one place, so that a case spells out only what
 * differs. Positions in the expected text depend on the element lines that precede the statements.
 */
#include "core/check/rule_handlers.h"

#include <gtest/gtest.h>

#include "core/testing/rule_tables.h"
#include "core/testing/statement_cases.h"

namespace trovlet::rule_handlers_test {
namespace {

// Lines 1 to 3; statements start on line 4.
const std::string kElements =
    "entity Order \"Order\" { id: Int @pk status: Enum(pending, paid, shipped) total: Money stock: Int "
    "paid_at: DateTime @null archived: Bool }\n"
    "actor Alice \"Alice\"\n"
    "entity Customer \"Customer\" { id: Int @pk }\n";

// Puts the shared elements in front of each case and prints the result through
// `testing::rule_tables`. Adding a line to `kElements` shifts the line numbers the cases expect,
// so 4:18 would become 5:18.
void expect_cases(const std::vector<testing::StatementCase>& cases) {
  testing::expect_statement_cases(kElements, cases, testing::rule_tables);
}

// Follows a missing column on either side: the left of a comparison or pair, or the right, as in
// `total > missing`.
const std::string kColumnHint = "  hint: check the column name in the entity definition\n";
// Lists the variants in the order `kElements` declares them for `status`. An edit to that enum has
// to be repeated here and in the `Enum([...])` text of the order comparison case.
const std::string kVariantsHint = "  hint: declared variants are: pending, paid, shipped\n";
// Shared by the exclusive and the forbidden warnings: 1 condition of the 2 needed, and 0 of the 1
// needed.
const std::string kTooFewHint =
    "  hint: a condition is a comparison such as `status == open` (`and`, `or` and `not` are not written in a "
    "rule); `exclusive` needs two, since it forbids two of them holding together\n";

// `where` is line and column; the cases pass column 1 because this warning points at the start of
// the statement. When both sides are missing only `when` is expected, as for `invariant(Order,
// status == paid)`.
std::string no_side(const std::string& where, const std::string& side) {
  return "warning: m.trov:" + where + ": invariant rule on entity 'Order' has no `" + side +
         "` condition; it checks nothing\n"
         "  hint: write both sides, `.when(...)` and `.then(...)`, each with a comparison such as `status == open` "
         "or a column and a value such as `.when(status, open)`\n";
}
// `where` points at the dot before the unread call: in `invariant(Order).when(status ==
// paid).has(Customer)` that dot is character 38, hence 4:38. The `Other` in the hint is fixed
// text, not the argument the statement passed.
std::string not_read(const std::string& where, const std::string& call) {
  return "warning: m.trov:" + where + ": `." + call +
         "(...)` is read only in `when(...)` and in an invariant that names two or more entities; here it checks "
         "nothing\n"
         "  hint: write `when(Entity, condition)." +
         call + "(Other)`, or name both entities: `invariant(Entity, Other).when(...)." + call + "(Other)`\n";
}

// A value error costs the whole rule, while a rejected comparison goes alone: of `status == paid,
// total > missing, due < now` the last two are reported, and the rule is still recorded with the
// first.
TEST(SingleEntityRules, ForbiddenRequiredExclusive) {
  // The line number tells which statement reported, 4 for the first and 5 for the second.
  // `forbidden(` takes 10 characters, so the entity is at column 11 and the first condition at 18.
  // `required(Order, status < paid)` ends with no condition but gets no second warning, since the
  // error already covers it.
  expect_cases({
      {"a value atom, twice", "required(Order, status == paid)\nrequired(Order, status == paid)\n", "",
       "required entity:Order: status = Variant(paid)\nrequired entity:Order: status = Variant(paid)\n"},
      {"exclusive needs two conditions; with one it checks nothing, which is warned about",
       "exclusive(Order, status == paid)\nexclusive(Order, status == paid, archived == true)\n",
       "warning: m.trov:4:11: exclusive rule on entity 'Order' has 1 condition(s), fewer than the 2 it needs; it "
       "checks nothing\n" +
           kTooFewHint,
       "exclusive entity:Order: status = Variant(paid), archived = Bool(true)\n"},
      {"an atom and a proposition", "forbidden(Order, status == shipped, stock < 0)\n", "",
       "forbidden entity:Order: status = Variant(shipped), [stock < 0]\n"},
      {"the entity may qualify its own columns",
       "forbidden(Order, Order.status == paid, Order.total >= Order.stock)\n", "",
       "forbidden entity:Order: status = Variant(paid), [total >= stock]\n"},
      {"a value error drops the whole rule",
       "forbidden(Order, status == nosuchvariant)\nforbidden(Order, status == bogus, total > 0)\n",
       "error: m.trov:4:18: invalid enum value: column 'status' has no variant 'nosuchvariant'\n" + kVariantsHint +
           "error: m.trov:5:18: invalid enum value: column 'status' has no variant 'bogus'\n" + kVariantsHint,
       ""},
      {"a rejected comparison only removes itself",
       "forbidden(Order, status == paid, total > missing, due < now)\n",
       "error: m.trov:4:34: right-hand side column 'missing' not found in entity 'Order'\n" + kColumnHint +
           "error: m.trov:4:51: unknown column: entity 'Order' has no column 'due'\n" + kColumnHint,
       "forbidden entity:Order: status = Variant(paid)\n"},
      {"with no condition left nothing is recorded; warned about unless a condition was reported",
       "required(Order, status < paid)\nforbidden(Order, \"text\", Customer)\n",
       "error: m.trov:4:17: order comparison operator '<' cannot be applied to column 'status' of type "
       "Enum([\"pending\", \"paid\", \"shipped\"])\n"
       "  hint: only Int, Money, Decimal, Date, DateTime columns support <, >, <=, >=; use == or != for other "
       "types\n"
       "warning: m.trov:5:11: forbidden rule on entity 'Order' has 0 condition(s), fewer than the 1 it needs; it "
       "checks nothing\n" +
           kTooFewHint,
       ""},
      {"no entity, no rule and no further report",
       "forbidden(Alice, status == paid)\nforbidden(Nobody, status == paid)\n",
       "error: m.trov:4:11: type mismatch in predicate 'forbidden': argument 'Alice' has kind actor, expected "
       "entity\n"
       "  hint: check that you are passing the right element type\n"
       "error: m.trov:5:11: undefined symbol: Nobody\n",
       ""},
  });
}

// The quantifier case fixes which warnings go together. With `when` filled and `then` absent, the
// unread `.has` is reported in place of the missing `then`; with `when` absent, the missing side
// and the unread call are both reported, the missing side first.
TEST(SingleEntityRules, Invariant) {
  // Argument order decides what the last case reads. `when(status == paid, archived, true)` keeps
  // just the comparison, `when(archived, true, status == paid)` just the pair, and a lone
  // `archived` has no value to pair with, so the side stays empty. In a bare pair a wrong column
  // is reported at 4:23 and a wrong value at 4:31, each at its own word.
  expect_cases({
      {"comparisons, bare pairs and quoted pairs give the same rule",
       "invariant(Order).when(status == paid).then(paid_at == present)\n"
       "invariant(Order).when(status, paid).then(paid_at, present)\n"
       "invariant(Order).when(\"status\", \"paid\").then(archived == true, total > 0)\n",
       "",
       "invariant entity:Order: when status = Variant(paid) then paid_at = Present\n"
       "invariant entity:Order: when status = Variant(paid) then paid_at = Present\n"
       "invariant entity:Order: when status = Variant(paid) then archived = Bool(true), [total > 0]\n"},
      {"an empty side records nothing, which is warned about; arguments after the entity are not read",
       "invariant(Order).when(status == paid)\ninvariant(Order, status == paid)\n"
       "invariant(Order).then(archived == true).when()\n",
       no_side("4:1", "then") + no_side("5:1", "when") + no_side("6:1", "when"), ""},
      {"a quantifier of one entity's invariant is not read, and says so in place of a `then` it stands for; "
       "an empty `when` is still warned about",
       "invariant(Order).when(status == paid).has(Customer)\n"
       "invariant(Order).when(status == paid).then(archived == true).none(Customer)\n"
       "invariant(Order).then(archived == true).has(Customer)\n",
       not_read("4:38", "has") + not_read("5:61", "none") + no_side("6:1", "when") + not_read("6:40", "has"),
       "invariant entity:Order: when status = Variant(paid) then archived = Bool(true)\n"},
      {"a reported condition is warned about no further",
       "invariant(Order).when(status == paid, total > missing)\n",
       "error: m.trov:4:39: right-hand side column 'missing' not found in entity 'Order'\n" + kColumnHint, ""},
      {"a missing pair column drops the rule, reported at the column",
       "invariant(Order).when(stauts, paid).then(archived == true)\n",
       "error: m.trov:4:23: unknown column: entity 'Order' has no column 'stauts'\n" + kColumnHint, ""},
      {"a quoted column has no range of its own",
       "invariant(Order).when(\"stauts\", paid).then(archived == true)\n",
       "error: m.trov:1:1: unknown column: entity 'Order' has no column 'stauts'\n" + kColumnHint, ""},
      {"a bad pair value drops the rule, reported at the value",
       "invariant(Order).when(status, bogus).then(archived == true)\n",
       "error: m.trov:4:31: invalid enum value: column 'status' has no variant 'bogus'\n" + kVariantsHint, ""},
      {"a value error in a comparison drops the rule",
       "invariant(Order).when(status == bogus).then(archived == true)\n",
       "error: m.trov:4:23: invalid enum value: column 'status' has no variant 'bogus'\n" + kVariantsHint, ""},
      {"a rejected comparison only removes itself",
       "invariant(Order).when(status == paid, total > missing).then(archived == true)\n",
       "error: m.trov:4:39: right-hand side column 'missing' not found in entity 'Order'\n" + kColumnHint,
       "invariant entity:Order: when status = Variant(paid) then archived = Bool(true)\n"},
      {"the first non-comparison ends a call after one try of the pair form",
       "invariant(Order).when(status == paid, archived, true).then(archived, true)\n"
       "invariant(Order).when(archived, true, status == paid).other(x == 1).then(total >= 0)\n"
       "invariant(Order).when(archived).then(total >= 0)\n",
       "warning: m.trov:5:54: `.other(...)` is not read in `invariant(...)`; it checks nothing\n"
       "  hint: `invariant(...)` reads only `.when(...)` and `.then(...)`, such as "
       "`invariant(Order).when(status == paid).then(paid_at == present)`\n" +
           no_side("6:1", "when"),
       "invariant entity:Order: when status = Variant(paid) then archived = Bool(true)\n"
       "invariant entity:Order: when archived = Bool(true) then [total >= 0]\n"},
  });
}

}  // namespace
}  // namespace trovlet::rule_handlers_test
