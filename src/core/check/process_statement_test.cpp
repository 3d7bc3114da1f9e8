#include "core/check/process_statement.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/testing/statement_cases.h"
#include "core/testing/statement_tables.h"

namespace trovlet::process_statement_test {
namespace {

// Line 1 to 10; statements start on line 11.
const std::string kElements =
    "actor Alice \"Alice\"\n"
    "usecase Pay \"Pay\"\n"
    "buc Sales \"Sales\"\n"
    "business Retail \"Retail\"\n"
    "entity Order \"Order\" { id: Int @pk status: Enum(pending, paid) }\n"
    "event Paid \"Paid\"\n"
    "api Charge \"Charge\"\n"
    "medium Phone \"Phone\"\n"
    "location Shop \"Shop\"\n"
    "system Web \"Web\"\n";

// In each case the four strings are its name, the statements, the expected diagnostics and the
// expected tables. An empty third string demands silence, and an empty fourth demands that nothing
// was recorded.
void expect_cases(const std::vector<testing::StatementCase>& cases) {
  testing::expect_statement_cases(kElements, cases, [](const Model& m) { return testing::statement_tables(m); });
}

// Follows each expected type mismatch. An undefined symbol error carries no hint, so those cases
// leave it out.
const char* const kTypeHint = "  hint: check that you are passing the right element type\n";
// Ends with a newline, like the errors themselves, so that the next expected diagnostic can be
// joined on directly.
const char* const kArityHint = "  hint: check the predicate signature in the language reference\n";

// Separates the failures that record nothing (unknown name, wrong count, unresolved argument) from
// the kind mismatch, which is reported and still leaves its relation in the tables.
TEST(PredicateStatement, SignatureArityAndKinds) {
  expect_cases({
      {"a misspelt name is only reported", "perform(Alice, Pay)\n",
       "error: m.trov:11:1: unknown predicate 'perform'\n"
       "  hint: check spelling; known predicates include performs, reads, sets, transitions, forbidden, …\n",
       ""},
      {"names are compared exactly", "Performs(Alice, Pay)\n",
       "error: m.trov:11:1: unknown predicate 'Performs'\n"
       "  hint: check spelling; known predicates include performs, reads, sets, transitions, forbidden, …\n",
       ""},
      {"sets with one argument", "sets(Pay)\n",
       std::string("error: m.trov:11:1: predicate 'sets' expects at least 2 argument(s), got 1\n") + kArityHint, ""},
      {"relate with two arguments", "relate(Order, Order)\n",
       std::string("error: m.trov:11:1: predicate 'relate' expects 3 argument(s), got 2\n") + kArityHint, ""},
      {"performs with one argument, and with three", "performs(Alice)\nperforms(Alice, Pay, Sales)\n",
       std::string("error: m.trov:11:1: predicate 'performs' expects 2 argument(s), got 1\n") + kArityHint +
           "error: m.trov:12:1: predicate 'performs' expects 2 argument(s), got 3\n" + kArityHint,
       ""},
      {"forbidden without arguments is an arity error", "forbidden()\n",
       std::string("error: m.trov:11:1: predicate 'forbidden' expects at least 1 argument(s), got 0\n") +
           kArityHint,
       ""},
      {"neither invariant nor when has an arity error; each checks nothing", "invariant()\nwhen()\n",
       "warning: m.trov:11:1: invariant rule across entities has no `when` condition; it checks nothing\n"
       "  hint: write both sides, `.when(...)` and `.then(...)`, each with a comparison such as "
       "`Order.status == paid`, each column written with its entity\n"
       "warning: m.trov:12:1: `when` rule has no condition; it checks nothing\n"
       "  hint: write a comparison after the entity, such as `when(Order, status == paid).has(OrderLine)`\n",
       ""},
      {"chained calls do not count as arguments", "performs(Alice, Pay).by(Phone).extra()\n", "",
       "predicate performs actor:Alice -> usecase:Pay\n"},
      {"a kind mismatch is reported and still recorded", "performs(Alice, Order)\n",
       std::string("error: m.trov:11:17: type mismatch in predicate 'performs': argument 'Order' has kind entity, "
                   "expected usecase|buc\n") +
           kTypeHint,
       "predicate performs actor:Alice -> entity:Order\n"},
      {"a mismatch quotes the kind qualifier, and only the last segment of a path",
       "reads(entity::Order, Order)\nreads(a.b.Order, Order)\n",
       std::string("error: m.trov:11:7: type mismatch in predicate 'reads': argument 'entity::Order' has kind entity, "
                   "expected usecase|api\n") +
           kTypeHint +
           "error: m.trov:12:7: type mismatch in predicate 'reads': argument 'Order' has kind entity, expected "
           "usecase|api\n" +
           kTypeHint,
       "predicate reads entity:Order -> entity:Order\npredicate reads entity:Order -> entity:Order\n"},
      {"a string literal resolves to nothing: no diagnostic, no relation", "performs(\"Alice\", Pay)\n", "", ""},
      {"an unresolved argument is reported once and records nothing", "performs(Alicia, Pay)\n",
       "error: m.trov:11:10: undefined symbol: Alicia\n", ""},
  });
}

// Covers the three routes with rules beyond the signature: the pair list of contains, the event
// set of outbox and the context calls of belongs.
TEST(PredicateStatement, ContainsOutboxAndBelongs) {
  // The order of the expected messages is part of the check: for contains(Alice, Pay) the argument
  // error at column 10 comes before the pair error at column 1, since kinds are checked before the
  // route runs. In the long belongs case only `Order` at column 27 and the second `Phone` at
  // column 69 are reported; the string "call", `Shop` and the unlisted call `other` pass.
  expect_cases({
      {"contains checks its pair and records nothing for a bad one", "contains(Sales, Charge)\ncontains(Sales, Pay)\n",
       "error: m.trov:11:1: type mismatch in predicate 'contains': argument 'contains pair' has kind buc -> api, "
       "expected buc->usecase|buc->flow|flow->step|screen->field|system->api|aggregate->domain_object|"
       "aggregate->valueobject|aggregate->concept\n" +
           std::string(kTypeHint),
       "predicate contains buc:Sales -> usecase:Pay\n"},
      {"a kind error on contains precedes the pair check", "contains(Alice, Pay)\n",
       std::string("error: m.trov:11:10: type mismatch in predicate 'contains': argument 'Alice' has kind actor, "
                   "expected buc|system|flow|aggregate|screen\n") +
           kTypeHint +
           "error: m.trov:11:1: type mismatch in predicate 'contains': argument 'contains pair' has kind actor -> "
           "usecase, expected buc->usecase|buc->flow|flow->step|screen->field|system->api|aggregate->domain_object|"
           "aggregate->valueobject|aggregate->concept\n" +
           kTypeHint,
       ""},
      {"no pair check when an end is missing", "contains(Web, Nothing)\n",
       "error: m.trov:11:15: undefined symbol: Nothing\n", ""},
      {"outbox keeps an event once and adds no relation", "outbox(Paid)\noutbox(event::Paid)\noutbox(Pay)\n",
       std::string("error: m.trov:13:8: type mismatch in predicate 'outbox': argument 'Pay' has kind usecase, "
                   "expected event\n") +
           kTypeHint,
       "outbox event:Paid\n"},
      {"belongs checks the kinds of its context calls",
       "belongs(Sales, Retail).by(Order).by(Phone, \"call\").where(Shop).when(Phone).other(Order)\n",
       std::string("error: m.trov:11:27: type mismatch in predicate 'belongs context': argument 'Order' has kind "
                   "entity, expected medium\n") +
           kTypeHint +
           "error: m.trov:11:69: type mismatch in predicate 'belongs context': argument 'Phone' has kind medium, "
           "expected timing\n" +
           kTypeHint,
       "predicate belongs buc:Sales -> business:Retail\n"},
      {"an unresolved context argument is reported by resolution", "belongs(Sales, Retail).by(Fax)\n",
       "error: m.trov:11:27: undefined symbol: Fax\n", "predicate belongs buc:Sales -> business:Retail\n"},
      {"no context check unless a buc belongs to a business", "belongs(Pay, Retail).by(Order)\n",
       std::string("error: m.trov:11:9: type mismatch in predicate 'belongs': argument 'Pay' has kind usecase, "
                   "expected buc\n") +
           kTypeHint,
       "predicate belongs usecase:Pay -> business:Retail\n"},
  });
}

TEST(PredicateStatement, SignatureTable) {
  // Has to be changed whenever a predicate is added to or removed from the table.
  EXPECT_EQ(predicate_signatures().size(), 45u);
  const PredicateSignature* when = predicate_signature("when");
  // An assertion rather than an expectation, because the next line dereferences the pointer.
  ASSERT_NE(when, nullptr);
  EXPECT_TRUE(when->params.empty());
  // A longer word that begins with a predicate name must not match it.
  EXPECT_EQ(predicate_signature("whenever"), nullptr);
  const PredicateSignature* transitions = predicate_signature("transitions");
  ASSERT_NE(transitions, nullptr);
  // The first position of transitions takes a placeholder, so its argument is not resolved as an
  // element; the second is an ordinary parameter.
  EXPECT_TRUE(is_placeholder(transitions->params[0]));
  EXPECT_FALSE(is_placeholder(transitions->params[1]));
  // An exact rule prints the bare number, while the AtLeast rule of `after` puts "at least" in
  // front.
  EXPECT_EQ(expected_arity_text(*transitions), "3");
  EXPECT_EQ(expected_arity_text(*predicate_signature("after")), "at least 1");
  // Zero is the boundary worth testing: forbidden() is an arity error, but invariant() must get
  // through to its handler.
  EXPECT_TRUE(arity_accepts(*predicate_signature("invariant"), 0));
  // The joined text keeps the order of the allowed names, so reordering them changes user-visible
  // messages and fails here.
  EXPECT_EQ(allowed_names_text(predicate_signature("decides")->params[1]),
            "buc|usecase|api|system|entity|requirement|nfr|constraint|concept|domain_object|aggregate|valueobject|dto");
}

// Compares addresses, not names. If two entries shared a name, the lookup could return only one of
// them and the other would fail.
TEST(PredicateStatement, EveryPredicateIsFoundByItsOwnName) {
  for (const PredicateSignature& signature : predicate_signatures())
    EXPECT_EQ(predicate_signature(signature.name), &signature) << signature.name;
  // Near misses on purpose: the empty name, one letter short, one letter too many, wrong case, a
  // trailing space and a placeholder. A lookup that trims, folds case or compares only a prefix
  // would accept one of them.
  for (std::string_view name : {"", "a", "zzz", "contain", "containss", "Contains", "uses ", "_col"})
    EXPECT_EQ(predicate_signature(name), nullptr) << name;
}

// Guards the derived `kinds` bits against the `allowed` texts they come from, in both directions:
// a missing bit and a surplus bit both fail.
TEST(PredicateStatement, ParametersAllowExactlyTheKindsTheyName) {
  for (const PredicateSignature& signature : predicate_signatures()) {
    for (const SignatureParam& param : signature.params) {
      // Goes through the full list of kinds rather than the allowed ones, since otherwise a
      // surplus bit would go unnoticed. For a placeholder such as "_col" no kind is named, so each
      // must be refused.
      for (NodeKind kind : kAllNodeKinds) {
        // The expected answer comes from a plain text search, independent of the bit test under
        // check.
        const bool named = std::find(param.allowed.begin(), param.allowed.end(), node_kind_word(kind)) !=
                           param.allowed.end();
        // The predicate and the kind are added to the message because the loops would otherwise
        // not show which combination failed.
        EXPECT_EQ(allows_kind(param, kind), named) << signature.name << " " << node_kind_word(kind);
      }
    }
  }
}

}  // namespace
}  // namespace trovlet::process_statement_test
