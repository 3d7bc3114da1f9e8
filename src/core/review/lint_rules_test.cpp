/*
 * Builds small models from DSL text and compares the rows `lint_rules` gives for them with
 * expected ones. Most tests go through `expect_lint_cases`, which takes a table of cases and
 * matches the whole text of `row_lines`, so an extra, absent or reordered row fails the case.
 * Because `row_lines` leaves messages out, the column-naming test builds its own lines. Many
 * models hold relations whose sole use is to keep an element from adding an orphan-node row.
 */
#include "core/review/lint_rules.h"

#include "core/review/review_testing.h"

namespace trovlet::review {
namespace {

using testing::row_lines;

// `rows` is in the format of `row_lines`, one line per row in order; an empty string asserts that
// no rule fires. `name` is printed with a failure.
struct LintCase {
  const char* name;
  std::string model;
  std::string rows;
};

void expect_lint_cases(const std::vector<LintCase>& cases) {
  for (const LintCase& c : cases) {
    testing::BuiltModel built = testing::build_text(c.model);
    // A model that does not build cleanly could still give the expected rows by chance, so the
    // diagnostics are held to be empty first. Both checks are EXPECT, so one failing case does not
    // hide the ones after it.
    EXPECT_EQ(built.diagnostics, "") << c.name;
    EXPECT_EQ(row_lines(lint_rules(built.build.model)), c.rows) << c.name;
  }
}

TEST(LintRules, EmptyModelHasNoFindings) { expect_lint_cases({{"empty", "", ""}}); }

TEST(LintRules, ElementPassKindByKindOrphanBeforeNaming) {
  // In the first case Zed is written first yet comes last, since systems follow actors in NodeKind
  // order, and bad_name gets its orphan-node row before its naming-id row. In the last case the
  // self-relation connects Loop, which leaves the missing cover as its one finding.
  expect_lint_cases({
      {"kinds in NodeKind order, whatever the source order",
       "system Zed \"Z\"\nactor Alone \"A\"\nactor bad_name \"B\"\n",
       "warning orphan-node actor:Alone @\n"
       "warning orphan-node actor:bad_name @\n"
       "warning naming-id actor:bad_name @\n"
       "warning orphan-node system:Zed @\n"},
      {"domain and value objects: their own subject kinds, spans under their keywords",
       "domain_object Wallet \"M\"\nvalueobject Price \"P\"\n",
       "warning orphan-node domain-object:Wallet @\n"
       "warning orphan-node value-object:Price @\n"},
      {"connected through predicates, even to itself", "step Loop \"L\"\nprecedes(Loop, Loop)\n",
       "warning step-no-cover step:Loop @\n"},
  });
}

TEST(LintRules, StatementsConnectTheirElements) {
  // No relation ties these two entities together, so a statement added by a case is all that can
  // connect them: the rule on Order alone leaves Line an orphan.
  const std::string entities = "entity Order \"O\" { id: Int @pk\n status: Enum(open, paid) }\n"
                               "entity Line \"L\" { id: Int @pk }\n";
  // In the last case `belongs` connects Sales and Retail, but Office in the `where` chain stays an
  // orphan. Its row precedes the one for Sales because the element pass runs before the kind
  // passes.
  expect_lint_cases({
      {"an event named only by outbox", "event Sent \"S\"\noutbox(Sent)\n", ""},
      {"a multi-entity rule spans its entities",
       entities + "forbidden(Order, Line, Order.status == paid, Line.id < 0)\n", ""},
      {"a single-entity rule names its entity", entities + "forbidden(Order, status == paid)\n",
       "warning orphan-node entity:Line @\n"},
      {"a location named only in a belongs chain is an orphan",
       "buc Sales \"S\"\nbusiness Retail \"R\"\nlocation Office \"O\"\nbelongs(Sales, Retail).where(Office)\n",
       "warning orphan-node location:Office @\n"
       "warning buc-empty buc:Sales @\n"},
  });
}

TEST(LintRules, KindPasses) {
  // Bare has neither method nor path, so its contract is missing; Half has a method alone, so its
  // contract is incomplete. Both rules report on one API before the next API's turn. In the last
  // case the relations connect every element without closing its gap: `performs` does not fill
  // Empty, `decides` neither uses Body nor traces Fast, and `qualifies` with a quality does not
  // scope Quick or Legal.
  expect_lint_cases({
      {"an unused API without contract: unused first",
       "api Bare \"B\"\napi Half \"H\" method GET\nsystem Shop \"S\"\ncontains(Shop, Bare)\ncontains(Shop, Half)\n",
       "warning api-unused api:Bare @\n"
       "warning api-contract-missing api:Bare @\n"
       "warning api-unused api:Half @\n"
       "warning api-contract-incomplete api:Half @\n"},
      {"an invoked API with a contract passes",
       "usecase Do \"D\"\napi Full \"F\" method GET path \"/x\"\ninvokes(Do, Full)\n", ""},
      {"a field in no screen and mapped nowhere",
       "field Name \"N\"\nscreen Form \"F\"\nusecase Enter \"E\"\ndisplays(Enter, Form)\n",
       "warning orphan-node field:Name @\n"
       "warning field-unplaced field:Name @\n"
       "warning field-unmapped field:Name @\n"
       "warning screen-no-fields screen:Form @\n"},
      {"BUC, flow, step, DTO, requirement, NFR and constraint gaps",
       "actor Clerk \"C\"\nbuc Empty \"E\"\nbuc Sales \"S\"\nflow Ship \"F\"\nstep Pack \"P\"\ndto Body \"B\"\n"
       "requirement Fast \"F\"\nnfr Quick \"Q\"\nconstraint Legal \"L\"\nquality Speed \"S\"\nadr Choice \"C\"\n"
       "performs(Clerk, Empty)\nperforms(Clerk, Sales)\ncontains(Sales, Ship)\nprecedes(Pack, Pack)\n"
       "decides(Choice, Body)\ndecides(Choice, Fast)\nqualifies(Quick, Speed)\nqualifies(Legal, Speed)\n",
       "warning buc-empty buc:Empty @\n"
       "warning flow-empty flow:Ship @\n"
       "warning step-no-cover step:Pack @\n"
       "warning dto-unused dto:Body @\n"
       "warning requirement-untraced requirement:Fast @\n"
       "warning nfr-unscoped nfr:Quick @\n"
       "warning constraint-unscoped constraint:Legal @\n"},
  });
}

TEST(LintRules, ColumnNamesNameTheirOwner) {
  // `id` and `line2` are valid snake_case, as a digit may follow the first character, so Order
  // gives two rows, in column order.
  testing::BuiltModel built = testing::build_text(
      "entity Order \"O\" { id: Int @pk\n createdAt: DateTime\n line2: Int\n Total: Money }\n"
      "dto Body \"B\" { itemId: Int }\nentity Bad \"B\" { id: Int @pk }\nrelate(Bad, Order, N:1)\n"
      "api Post \"P\" method POST path \"/p\"\nusecase U \"U\"\ninvokes(U, Post)\nrequest(Post, Body)\n");
  ASSERT_EQ(built.diagnostics, "");
  const ReviewFindings rows = lint_rules(built.build.model);
  std::string messages;
  // The subject id is the owner's, Order or Body; the column's name shows in the message alone, so
  // the message has to be part of the comparison.
  for (const ReviewFinding& row : rows)
    if (row.rule == "naming-column" || row.rule == "naming-dto-field")
      messages += fmt::format("{} {}:{} {}{}\n", row.rule, row.subject_kind, row.subject_id, row.message,
                              row.span ? " @" : "");
  EXPECT_EQ(messages,
            "naming-column entity-column:Order entity column 'createdAt' does not follow snake_case project "
            "convention @\n"
            "naming-column entity-column:Order entity column 'Total' does not follow snake_case project convention @\n"
            "naming-dto-field dto-field:Body DTO field 'itemId' does not follow snake_case project convention @\n");
}

}  // namespace
}  // namespace trovlet::review
