// The TLA+ export of parsed models, case by case: the lines a module must
// hold and the exact warnings. Whole modules are pinned by the golden cases
// under tests/cases/export-tla, which TLC also checks.

#include "emit/tla/tla_export.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "core/state/entity_lifecycle.h"
#include "core/testing/statement_tables.h"
#include "emit/tla/tla_build.h"
#include "emit/tla/tla_render.h"
#include "emit/tla/tla_warnings.h"

namespace trovlet::tla_export_test {
namespace {

// Exports the model under the module name "M". Apart from the data axes the emitter keeps its
// defaults, so `only_cone` is false: emit_tla returns before it makes any runs, the module keeps
// all its variables, the configuration says `INVARIANT Safety`, and an after-assertion that a step
// contradicts is refused with fatal warnings. The tests below expect those forms. The model comes
// in by reference so that a test may change the parsed model by hand first and export the changed
// one.
TlaExport export_model(Model& model, bool data_axes = true) {
  // The bool fills the first field of TlaEmitter by its place, which is `include_data_axes`; a
  // field put before it in that struct would change what this call sets. `sources` stays null, so
  // the warnings carry no places in files and the expected texts can be written without them.
  return emit_tla(TlaEmitter{data_axes}, model, EmitOptions{}, "M");
}

// Parses the texts as the files of one model and exports it. It is the base of export_text, and is
// called directly where a test needs several modules that import one another. The built model
// lives until the function returns, and the result holds strings of its own.
TlaExport export_texts(const testing::Files& files, bool data_axes = true) {
  testing::BuiltModel built = testing::build_texts(files);
  // A non-fatal expectation, since a fatal one may only stand in a function that returns nothing;
  // after a parse error the export still runs, and the diagnostics are printed beside whatever
  // fails next. The test is for the substring "error", so other diagnostics pass, but an id or a
  // title in a test model that holds that word and is quoted in a diagnostic would fail here.
  EXPECT_EQ(built.diagnostics.find("error"), std::string::npos) << built.diagnostics;
  return export_model(built.build.model, data_axes);
}

// The usual way in: one text, parsed as the file `m.trov`. Most tests keep the result whole,
// because both its module text and its warnings are compared; a caller that takes just `.module`
// or `.cfg` from the call gets it out of a temporary, which is why it stores a string and not a
// reference into the result.
TlaExport export_text(const std::string& text, bool data_axes = true) {
  return export_texts({{"m.trov", text}}, data_axes);
}

// Cuts the text at its newlines, which the pieces do not hold. An empty line gives an empty
// string, and what follows the last newline is dropped: "a\n\nb\nc" gives "a", "" and "b". A
// module's text therefore has to end with a newline for its last line to be found by expect_case.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The search sits in the condition, so `end` is known to be a real position wherever the body
  // and the step read it. The next search starts one past the newline, which is what keeps two
  // newlines in a row from being read as one and the loop from standing still.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The hints the fatal warnings end with.
const std::string kConditionHint = "\n  hint: " + std::string(kTlaConditionHint);
const std::string kNoStateHint =
    "\n  hint: give the entity a state the module holds: an Enum lifecycle, or the Bool, Enum, number, date or "
    "nullable columns the rule reads";
// The hints of an assertion its use case's own step contradicts, which name
// it as written.
// Of an assertion of one atom, `after(U).assert(atom)`, that a step of U
// contradicts, leaving `left`.
std::string contradiction_hint(std::string_view assertion, std::string_view left) {
  // Takes the assertion apart by position, so the argument has to be spelled exactly
  // `after(U).assert(...)` without blanks before the parentheses. For "after(U).assert(Order.n ==
  // 5)", which is 29 characters long, `open` is 8, the place of the dot after the first closing
  // parenthesis. A text without ".assert(" would make the offsets below meaningless.
  const size_t open = assertion.find(".assert(");
  // `after(` is six characters, so the use case starts at 6 and runs to the first closing
  // parenthesis: with that parenthesis at 7 the length is 7 - 6 = 1, which gives "U".
  const std::string_view usecase = assertion.substr(6, assertion.find(')') - 6);
  // Skips the eight characters of `.assert(` and leaves off the last parenthesis: in the example
  // it takes 29 - 8 - 9 = 12 characters from 16 on, which is "Order.n == 5". The nine are the
  // eight skipped and the one dropped at the end.
  const std::string_view asked = assertion.substr(open + 8, assertion.size() - open - 9);
  // This hint ends a `contradictory_assert` warning, of which there is one per action that
  // contradicts. `left` is what the caller says the step leaves, such as "Order.n == 15"; it is
  // not worked out from the model. The arguments are views into the caller's strings, and format
  // copies them into the result, so nothing here outlives them.
  return fmt::format("\n  hint: {} asks {}, and a step of {} leaves {}: assert the value the use case's step leaves, "
                     "or change the transition or effect that leaves another",
                     assertion, asked, usecase, left);
}
// This one ends the `assert_unmapped` warning that follows the contradictory ones and counts the
// assertions left out. It points back at them by the words "contradictory_assert above", so a test
// that lists both has to put them in that order. It names the assertion whole and says nothing of
// the value the step leaves.
std::string contradicted_hint(std::string_view assertion) {
  return fmt::format("\n  hint: {} contradicts the transition or effect its use case's own step takes "
                     "(contradictory_assert above): assert the value that step leaves, or change that transition or "
                     "effect",
                     assertion);
}
// The warning that `states` starts a nullable column without a default at
// `start`, where the module starts it null (tla_null_starts.h).
std::string null_start(std::string_view entity, std::string_view column, std::string_view type,
                       std::string_view start, std::string_view readers, std::string_view apart) {
  // The arguments are numbered because the entity, column and start value appear more than once.
  // `type` is given with its article and decides the words after the start value: "an Enum" adds
  // that the value is its first variant, "a Bool" adds nothing. `readers` is a whole clause with
  // its verb, such as "forbidden(Order, ...) reads it", and `apart` agrees with it in number: "it"
  // for one reader, "them" for two. The caller has to keep these three in step.
  return fmt::format("{0}.{1} is nullable and has no default: a row of {0} starts with it null in `verify`, where "
                     "`states`, which holds no null for {2}, starts it at {3}{4}; {5}, so `states` and `verify` may "
                     "answer {6} apart\n  hint: give {1} a default, such as `@default({3})`, or set it in each use "
                     "case that makes a row of {0}, to start both at one value",
                     entity, column, type, start, type == "an Enum" ? ", its first variant" : "", readers, apart);
}
// Ends the warnings of a property that names a column or an entity the export cannot settle: an
// ambiguous column, an unresolved one, or an entity id that two modules share. A property refused
// because a run changes a value the module does not hold has another hint, written out in its own
// case, since naming the column otherwise would not help there.
const std::string kPropertyHint =
    "\n  hint: name columns as Entity.column, each an Enum, Bool, number or date column of an entity compared with a "
    "value or a column its type allows, or a nullable one compared with null or present";

// One model and what its export must show. The two lists are checked with different strictness:
// the lines may stand anywhere in the module and others may stand beside them, while the warnings
// must be the whole list. A case that gives no lines therefore checks its warnings alone, and one
// that gives no warnings demands that there are none. The fields are filled by place, so their
// order matters to the cases below.
struct ExportCase {
  // States the rule the case pins, as a sentence, and is printed with each failure; it is the
  // first place to look for why an expected line reads as it does.
  const char* name;
  // Left empty by the tests that export a model themselves, by hand-made changes or from a longer
  // text, and pass the result in; expect_case does not read it.
  std::string model;
  std::vector<std::string> lines;     // each must be a line of the module
  std::vector<std::string> warnings;  // exactly these, in this order
};

// Compares an export that is already made with what the case expects, so it serves parsed texts
// and models changed by hand alike. Its checks are non-fatal, so one failing case reports its
// missing lines and its warnings together and the loop around it goes on to the next case.
void expect_case(const ExportCase& c, const TlaExport& out) {
  const std::vector<std::string> lines = lines_of(out.module);
  // A line has to match whole, with its indent. That is what tells the two forms of a module
  // apart: a conjunct of an action stands two blanks in with one row of each entity, and four
  // blanks in below the `\E` of the form with several rows. The place of the line is not checked,
  // so a conjunct that two actions share is found if either has it; where that matters a test
  // compares the text of one action instead.
  for (const std::string& line : c.lines)
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << c.name << ": no line\n"
                                                                        << line << "\nin\n"
                                                                        << out.module;
  // Equality of the lists checks the words, the order and the number of the warnings, so a warning
  // raised twice or a new harmless one fails the case too.
  EXPECT_EQ(out.warnings, c.warnings) << c.name;
  // Every refusal says what in the model to change.
  for (const std::string& warning : out.warnings)
    if (is_fatal_tla_warning(warning)) {
      // Reads the warnings the export gave, not those the case expects, so a fatal warning without
      // a hint fails here even where the expected text was written without one as well. A
      // maintainer who adds a refusal has to give it a hint before any case over it can pass.
      EXPECT_NE(warning.find("\n  hint: "), std::string::npos) << c.name;
    }
}

// The start of many models below: an Enum lifecycle, two Bools that start false, one use case and
// one event, with nothing yet joining them. A case adds the `raises`, `updates` and `transitions`
// it needs, and without one of these Checkout changes no row. Adding a column here would change
// the `VARIABLES` and `UNCHANGED` lines of the cases that build on it.
const std::string kOrder =
    "entity Order \"O\" { id: Int @pk status: Enum(new, paid) done: Bool flag: Bool }\n"
    "usecase Checkout \"C\"\nevent Pay \"P\"\n";

// Pins which variables an entity gets, their domains, and where they start. In short: a default
// that names a value wins; without one, a nullable column starts null; a lifecycle starts in its
// initial states or its first variant; another Enum starts at its first variant, and a Bool false.
// An integer that no step writes and that has no default may start anywhere in IntRange, so that a
// rule over it is tried with each value there.
TEST(TlaExport, EntityVariablesAndInitialValues) {
  // Some cases turn on one character. `@default(C)` does not name the variant `c`, so the column
  // starts at its first variant, "a". `@default("+007")` is read as the number 7. With
  // `Enum(cancelled, new, paid)` and the transitions new -> paid and paid -> cancelled, no
  // transition enters `new`, which makes it the initial state, while `cancelled` is the first
  // variant; the two disagree, so the module starts at either and a warning says so.
  const ExportCase cases[] = {
      {"every kind of axis, in order; two strings compared are integers, two Enums compared their variants, an "
       "Enum against a string a proposition that may start either way",
       "entity Order \"O\" { id: Int @pk status: Enum(new, paid) archived: Bool @default(\"TRUE\") note: String @null "
       "amount: Int priority: String level: String kind: Enum(new, old) }\nusecase U \"U\"\nevent Pay \"P\"\n"
       "raises(U, Pay)\ntransitions(Order.status, Pay, new -> paid)\nforbidden(Order, amount > 0)\nforbidden(Order, priority == "
       "level)\nforbidden(Order, status == kind)\nforbidden(Order, status == level)\n",
       {"VARIABLES Order_status, Order_archived, Order_note, Order_kind, Order_amount, Order_level, Order_priority, "
        "Order_prop_status__level",
        "  /\\ Order_status \\in {\"new\", \"paid\"}", "  /\\ Order_note \\in {\"null\", \"present\"}",
        "  /\\ Order_status = \"new\"", "  /\\ Order_archived = TRUE", "  /\\ Order_note = \"null\"",
        // An Enum no step writes keeps where it starts.
        "  /\\ Order_kind = \"new\"",
        // An integer no step writes starts anywhere and keeps its value.
        "  /\\ Order_amount \\in IntRange", "  /\\ Order_priority \\in IntRange",
        "  /\\ Order_prop_status__level \\in {TRUE, FALSE}", "Forbidden_Order_0 == ~(Order_amount > 0)",
        "Forbidden_Order_1 == ~(Order_priority = Order_level)", "Forbidden_Order_2 == ~(Order_status = Order_kind)",
        "Forbidden_Order_3 == ~(Order_prop_status__level = TRUE)",
        // The transition writes the status: the proposition over it may change.
        "  /\\ Order_prop_status__level' \\in BOOLEAN"},
       {"Order: comparison `status==level` is over values the module does not hold; it may start either way and "
        "change in any step that writes status or level"}},
      {"a new entity starts in its default, not in the lifecycle's initial state, as the state analysis seeds it",
       "state ORDER_B \"B\"\nstate Order_a \"A\"\nentity Order \"O\" { status: Enum(a, b, c) @default(c) }\n"
       "event Go \"G\"\ntransitions(Order.status, Go, b -> a)\n",
       {"  /\\ Order_status = \"c\""},
       {}},
      {"so does a row a use case makes",
       "entity Doc \"D\" { status: Enum(draft, done, archived) @default(draft) }\nusecase Write \"W\"\n"
       "event Archived \"A\"\ncreates(Write, Doc)\ntransitions(Doc.status, Archived, done -> archived)\n",
       {"Doc_create_Write ==", "  /\\ Doc_status' = \"draft\""},
       {}},
      {"a default that names no variant starts at the first variant, as check says, whatever the lifecycle",
       "entity Order \"O\" { status: Enum(a, b, c) @default(C) }\nevent Go \"G\"\n"
       "transitions(Order.status, Go, b -> c)\n",
       {"  /\\ Order_status = \"a\""},
       {}},
      {"so does an Enum beside the lifecycle that has a default",
       "entity Order \"O\" { status: Enum(a, b) phase: Enum(x, y, z) @default(x) }\nevent Go \"G\"\n"
       "event Step \"S\"\ntransitions(Order.status, Go, a -> b)\ntransitions(Order.phase, Step, y -> z)\n",
       {"  /\\ Order_phase = \"x\""},
       {}},
      {"without a default, the lifecycle's initial state and the first variant",
       "entity Order \"O\" { status: Enum(cancelled, new, paid) }\nevent Pay \"P\"\nevent Cancel \"C\"\n"
       "transitions(Order.status, Pay, new -> paid)\ntransitions(Order.status, Cancel, paid -> cancelled)\n",
       {"  /\\ Order_status \\in {\"new\", \"cancelled\"}"},
       {"Order: status may start as any of \"new\", \"cancelled\": the lifecycle's initial states and the column's "
        "first variant"}},
      {"a nullable lifecycle holds null beside its variants and starts null without a value by default, and no "
       "initial state of its lifecycle beats that; a variant by default beats null",
       "entity Order \"O\" { status: Enum(a, b) @null }\nentity Job \"J\" { status: Enum(a, b) @null @default(NULL) }\n"
       "entity Card \"C\" { status: Enum(a, b) @null @default(b) }\nevent Go \"G\"\n"
       "transitions(Order.status, Go, b -> a)\ntransitions(Job.status, Go, b -> a)\n"
       "transitions(Card.status, Go, b -> a)\n",
       {"  /\\ Order_status \\in {\"null\", \"a\", \"b\"}", "  /\\ Order_status = \"null\"", "  /\\ Job_status = \"null\"",
        "  /\\ Card_status \\in {\"null\", \"a\", \"b\"}", "  /\\ Card_status = \"b\""},
       {}},
      {"a default beats the first variant; a Bool default reads in any case; an Int default is read as a number",
       "entity Order \"O\" { status: Enum(a, b) @default(b) on: Bool @default(\"True\") n: Int @default(\"+007\") }\n"
       "event Go \"G\"\ntransitions(Order.status, Go, b -> a)\nforbidden(Order, n > 3)\n",
       {"  /\\ Order_status = \"b\"", "  /\\ Order_on = TRUE", "  /\\ Order_n = 7"},
       {}},
      {"a nullable column with a default starts present; a nullable Bool that starts null holds null beside its "
       "truth values, one that never is null is a Bool",
       "entity Order \"O\" { status: Enum(a, b) note: String @null @default(\"x\") on: Bool @null off: Bool @null "
       "@default(false) }\nevent Go \"G\"\ntransitions(Order.status, Go, a -> b)\n",
       {"  /\\ Order_note = \"present\"", "  /\\ Order_on \\in {\"null\", \"false\", \"true\"}",
        "  /\\ Order_on = \"null\"", "  /\\ Order_off \\in BOOLEAN", "  /\\ Order_off = FALSE"},
       {}},
      {"a nullable Bool compared with another Bool starts null, and the Bool is read as a string beside it",
       "entity Order \"O\" { status: Enum(a, b) on: Bool @null off: Bool }\nevent Go \"G\"\n"
       "transitions(Order.status, Go, a -> b)\nforbidden(Order, on == off)\n",
       {"  /\\ Order_on = \"null\"",
        "Forbidden_Order_0 == ~(Order_on = (IF Order_off THEN \"true\" ELSE \"false\"))"},
       {null_start("Order", "on", "a Bool", "false", "forbidden(Order, ...) reads it", "it")}},
      {"an Int column no integer comparison names is no variable",
       "entity Order \"O\" { status: Enum(a, b) n: Int }\nevent Go \"G\"\ntransitions(Order.status, Go, a -> b)\n",
       {"VARIABLES Order_status"},
       {}},
      {"the same comparison in two rules is one proposition",
       "entity Order \"O\" { status: Enum(a, b) p: Enum(x, y) q: String }\nevent Go \"G\"\n"
       "transitions(Order.status, Go, a -> b)\nforbidden(Order, p == q)\nrequired(Order, p == q)\n",
       {"VARIABLES Order_status, Order_prop_p__q"},
       {"Order: comparison `p==q` is over values the module does not hold; it may start either way and change in "
        "any step that writes p or q"}},
      {"two Enums nothing writes are compared by the variants they start at",
       "entity Order \"O\" { status: Enum(a, b) p: Enum(x, y) q: Enum(x, y) @default(y) }\nevent Go \"G\"\n"
       "transitions(Order.status, Go, a -> b)\nforbidden(Order, p == q)\n",
       {"VARIABLES Order_status, Order_p, Order_q", "  /\\ Order_p = \"x\"", "  /\\ Order_q = \"y\"",
        "Forbidden_Order_0 == ~(Order_p = Order_q)"},
       {}},
  };
  // Each case is parsed and exported on its own, so the counters in names such as
  // Forbidden_Order_0 start again, and no case depends on the ones before it.
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
}

// Without data axes an effect on another column has no variable to set: it
// is dropped, with a warning each time a transition visits it.
TEST(TlaExport, WithoutDataAxesOnlyTheStatus) {
  // The use case U raises both Go and Back and sets `on`, so its effect is visited once for the
  // transition a -> b and once for b -> a. With the data axes off there is no variable for `on`,
  // and each visit drops the effect with the same words: two transitions, two equal warnings.
  TlaExport out = export_text(
      "entity Order \"O\" { status: Enum(a, b) on: Bool n: Int @null }\nusecase U \"U\"\nevent Go \"G\"\n"
      "event Back \"B\"\nraises(U, Go)\nraises(U, Back)\ntransitions(Order.status, Go, a -> b)\n"
      "transitions(Order.status, Back, b -> a)\nsets(U, Order, on == true)\nforbidden(Order, n > 1)\n",
      false);
  const std::vector<std::string> lines = lines_of(out.module);
  // Matching the whole line is what shows that no other variable is there: with the axes on, `,
  // Order_on` would follow on the same line and the search would fail.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "VARIABLES Order_status"), lines.end()) << out.module;
  // The parentheses matter: this makes two copies of one text, where braces would be read as a
  // list of elements.
  const std::vector<std::string> dropped(2, "Order: sets effect on non-axis column on not exported");
  // Has to stop the test, since the next line takes the first two warnings by iterator and would
  // run past the end of a shorter list.
  ASSERT_GE(out.warnings.size(), 2u);
  // Compares the first two warnings alone. The rule over `n`, a column with no variable in this
  // form, may bring warnings after them, and their words are not what this test is about.
  EXPECT_EQ(std::vector<std::string>(out.warnings.begin(), out.warnings.begin() + 2), dropped);
}

// Pins how the statements become actions: which use case or event an action belongs to, how it is
// named, what guards it and what it leaves unchanged. A transition is named by entity, event and
// its two states; the other changes of a use case go into an action named with `_uc_`. An effect
// counts for a run only if the use case has it or raises the event that has it.
TEST(TlaExport, Actions) {
  // In the second case Audit raises Pay and so takes its effect on the status, while Checkout sets
  // `done` alone; the `UNCHANGED <<Order_status, Order_flag>>` is Checkout's. Reset, which nobody
  // raises, moves no flag. In the case of two Enums compared, v[1] runs over the variants of the
  // status, {a, b}, and v[2] over those of `phase`, {a, c}; the one equal pair is a with a, so
  // both columns end at "a". The full product before ELSE is taken where no pair fits.
  const ExportCase cases[] = {
      {"the raising use case's effects twice, the event's effects last; a repeated transition gets the count of "
       "actions before it; the status effect beside the transitions is a step of its own, from where the use case's "
       "transitions start",
       kOrder + "raises(Checkout, Pay)\nraises(Checkout, Pay)\ntransitions(Order.status, Pay, new -> paid)\n"
                "transitions(Order.status, Pay, new -> paid)\nsets(Checkout, Order, done == true)\n"
                "sets(Checkout, Order, status == paid)\nsets(Pay, Order, flag == false)\n",
       {"\\* Pay: new -> paid",
        "Order_Pay_new_to_paid ==", "Order_Pay_new_to_paid_1 ==", "  /\\ Order_status = \"new\"",
        "  /\\ Order_status' = \"paid\"", "  /\\ Order_done' = TRUE", "  /\\ Order_flag' = FALSE",
        "\\* sets via usecase Checkout", "Order_uc_Checkout ==", "  /\\ Order_status \\in {\"new\"}"},
       {"Order: usecase Checkout sets status beside its transitions; the module lets it do so from each status its "
        "transitions start from"}},
      {"without transitions one action per use case, with the effects of the events it raises; what an event "
       "nobody raises sets never happens",
       kOrder + "event Reset \"R\"\nusecase Audit \"A\"\nraises(Audit, Pay)\nupdates(Checkout, Order)\n"
                "updates(Audit, Order)\nsets(Checkout, Order, done == true)\nsets(Pay, Order, status == paid)\n"
                "sets(Reset, Order, flag == true)\n",
       {"\\* sets via usecase Audit", "Order_uc_Audit ==", "  /\\ Order_status' = \"paid\"",
        "\\* sets via usecase Checkout", "Order_uc_Checkout ==", "Next ==", "  \\/ Order_uc_Audit",
        "  \\/ Order_uc_Checkout", "  /\\ UNCHANGED <<Order_status, Order_flag>>"},
       {}},
      {"an Enum beside the lifecycle that effects set is a variable of its own",
       "entity Order \"O\" { status: Enum(a, b) phase: Enum(x, y) }\nusecase U \"U\"\nevent Go \"G\"\n"
       "raises(U, Go)\ntransitions(Order.status, Go, a -> b)\nsets(U, Order, phase == y)\n",
       {"VARIABLES Order_status, Order_phase", "  /\\ Order_phase \\in {\"x\", \"y\"}", "  /\\ Order_phase = \"x\"",
        "  /\\ Order_phase' = \"y\""},
       {}},
      {"the transitions on a column beside the lifecycle are steps too, each named after its column; they rule "
       "that column over what their raisers set it to, and the column starts where they start",
       "entity Doc \"D\" { status: Enum(draft, done) review: Enum(approved, pending) flag: Bool }\n"
       "usecase Approve \"A\"\nevent Approved \"A\"\nevent Done \"D\"\nraises(Approve, Approved)\n"
       "updates(Approve, Doc)\ntransitions(Doc.status, Done, draft -> done)\n"
       "transitions(Doc.review, Approved, pending -> approved)\nsets(Approve, Doc, review == pending)\n"
       "sets(Approve, Doc, flag == true)\n",
       {"\\* Approved: review.pending -> approved", "Doc_review_Approved_pending_to_approved ==",
        "  /\\ Doc_review = \"pending\"", "  /\\ Doc_review' = \"approved\"", "  /\\ Doc_flag' = TRUE",
        "  /\\ UNCHANGED Doc_status", "  /\\ Doc_review \\in {\"pending\", \"approved\"}"},
       {"Doc: review may start as any of \"pending\", \"approved\": the lifecycle's initial states and the column's "
        "first variant"}},
      {"a comparison effect over two Enums lets them take any variants that make it come out as it says",
       "entity Order \"O\" { status: Enum(a, b) phase: Enum(a, c) }\nusecase U \"U\"\nusecase V \"V\"\n"
       "event Go \"G\"\nraises(U, Go)\nupdates(V, Order)\ntransitions(Order.status, Go, a -> b)\n"
       "sets(U, Order, phase == c)\nsets(V, Order, phase == status, true)\n",
       {"Order_uc_V ==",
        "  /\\ \\E v \\in (IF {v \\in {\"a\", \"b\"} \\X {\"a\", \"c\"}: v[2] = v[1]} = {} THEN {\"a\", \"b\"} \\X "
        "{\"a\", \"c\"} ELSE {v \\in {\"a\", \"b\"} \\X {\"a\", \"c\"}: v[2] = v[1]}): (Order_status' = v[1] /\\ "
        "Order_phase' = v[2])"},
       {"Order: an effect on `phase==status` moves both phase and status, to any values that make it come out as the "
        "effect says; a counterexample may move the one the model keeps"}},
      {"sets(...) of a use case that neither creates, updates, writes nor deletes the entity, nor moves it, "
       "change nothing, as the state analysis reads them; the comparisons it drives are its step",
       "entity Order \"O\" { status: Enum(a, b) flag: Bool n: Int m: Int }\nusecase U \"U\"\nusecase W \"W\"\n"
       "event Go \"G\"\nraises(W, Go)\ntransitions(Order.status, Go, a -> b)\nsets(U, Order, flag == true)\n"
       "sets(U, Order, n > m, true)\n",
       {"Order_uc_U ==", "  /\\ UNCHANGED <<Order_status, Order_flag>>"},
       {"Order: usecase U sets flag but neither creates, updates, writes nor deletes Order, nor raises an event of "
        "its transitions; those sets(...) change nothing, as in `states`",
        "Order: an effect on `n>m` moves both n and m, to any values that make it come out as the effect says; a "
        "counterexample may move the one the model keeps"}},
      {"nothing that moves: Next only stutters, and the entity keeps where it starts",
       "entity Order \"O\" { status: Enum(a, b) }\nforbidden(Order, status == b)\n",
       {"Next ==", "  UNCHANGED vars", "Forbidden_Order_0 == ~(Order_status = \"b\")"},
       {}},
      {"an entity without a lifecycle that comparison effects change is state the module holds",
       "entity Lease \"L\" { id: Int @pk starts_on: Date ends_on: Date }\nusecase Extend \"E\"\n"
       "updates(Extend, Lease)\nsets(Extend, Lease, ends_on > starts_on, true)\n",
       {"VARIABLES Lease_ends_on, Lease_starts_on", "Lease_uc_Extend =="},
       {"Lease: an effect on `ends_on>starts_on` moves both ends_on and starts_on, to any values that make it come "
        "out as the effect says; a counterexample may move the one the model keeps"}},
  };
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
}

// An event no use case raises never happens: its transitions and its
// effects are no steps, or weak fairness could force them.
TEST(TlaExport, WhatNobodyRaisesNeverHappens) {
  // Move raises Moved, so the card goes from a to b, and nothing brings it back: `Returns` is a
  // property such a model breaks. If the transition of Back were a step, the fairness that
  // `leads_to` assumes could force it and the property would seem to hold. Just the module's text
  // is looked at; TLC does not run here.
  const std::string module =
      export_text(
          "entity Card \"C\" { id: Int @pk status: Enum(a, b) flag: Bool }\nusecase Move \"M\"\n"
          "event Moved \"M\"\nevent Back \"B\"\nraises(Move, Moved)\nupdates(Move, Card)\n"
          "transitions(Card.status, Moved, a -> b)\ntransitions(Card.status, Back, b -> a)\n"
          "sets(Back, Card, flag == true)\nproperty Returns leads_to(Card.status == b, Card.status == a)\n")
          .module;
  // Shows first that the transition somebody raises was exported, so that the absence checked next
  // cannot come from an empty or a cut module.
  EXPECT_NE(module.find("Card_Moved_a_to_b =="), std::string::npos) << module;
  // Looks for the bare word in the whole text, comments included, so it covers the transition, the
  // effect on `flag` and an action named after the event in one search. The other names in the
  // model are chosen not to hold that word.
  EXPECT_EQ(module.find("Back"), std::string::npos) << module;
}

// Pins the formula of each kind of rule of one entity. A forbidden condition becomes its negation
// and a required one stands as it is; an exclusive rule becomes one negated pair for each two of
// its atoms, so three atoms give three pairs. Each kind counts its own rules from 0, which is why
// Forbidden_Order_0 and Required_Order_0 stand side by side in one module.
TEST(TlaExport, RuleDefinitions) {
  // The null cases follow from how the column is held. A nullable integer that is Null must not
  // satisfy an order, so `n > 2` carries `Order_n # Null` before it, while `n == null` is a plain
  // comparison with Null. A nullable Bool with a default that no effect empties is held as a
  // BOOLEAN, so `n == null` is FALSE and `n == present` is TRUE before any state is read; the
  // required rule then fails in each state, as it should.
  const ExportCase cases[] = {
      {"exclusive: every pair of its atoms",
       kOrder + "transitions(Order.status, Pay, new -> paid)\n"
                "exclusive(Order, status == paid, done == true, flag == false)\n",
       {"Exclusive_Order_0 == ~( (Order_status = \"paid\") /\\ (Order_done = TRUE) ) /\\ ~( (Order_status = "
        "\"paid\") /\\ (Order_flag = FALSE) ) /\\ ~( (Order_done = TRUE) /\\ (Order_flag = FALSE) )"},
       {}},
      {"an Enum a rule reads and nothing writes keeps where it starts",
       "entity Order \"O\" { status: Enum(a, b) phase: Enum(x, y) }\nevent Go \"G\"\n"
       "transitions(Order.status, Go, a -> b)\nforbidden(Order, phase == y)\n",
       {"  /\\ Order_phase = \"x\"", "Forbidden_Order_0 == ~(Order_phase = \"y\")"},
       {}},
      {"a nullable lifecycle is read with null as a value of its own",
       "entity Order \"O\" { status: Enum(a, b) @null }\nevent Go \"G\"\n"
       "transitions(Order.status, Go, a -> b)\nforbidden(Order, status == null)\nrequired(Order, status == present)\n",
       {"Forbidden_Order_0 == ~(Order_status = \"null\")", "Required_Order_0 == Order_status # \"null\""},
       {null_start("Order", "status", "an Enum", "a", "forbidden(Order, ...) and required(Order, ...) read it",
                   "them")}},
      {"a nullable integer starts null: an order holds of numbers only, null is a value of its own",
       "entity Order \"O\" { status: Enum(a, b) n: Int @null }\nevent Go \"G\"\n"
       "transitions(Order.status, Go, a -> b)\nforbidden(Order, n > 2)\nrequired(Order, n == null)\n",
       {"  /\\ Order_n = Null", "Forbidden_Order_0 == ~((Order_n # Null /\\ Order_n > 2))",
        "Required_Order_0 == Order_n = Null"},
       {}},
      {"a nullable Bool nothing empties is never null: null is false of it, present true; a rule that reads "
       "no variable stands behind TypeOK, as TLC checks only invariants of a state",
       "entity Order \"O\" { status: Enum(a, b) n: Bool @null @default(true) }\nevent Go \"G\"\n"
       "transitions(Order.status, Go, a -> b)\nrequired(Order, n == null)\nforbidden(Order, n == present)\n",
       {"Required_Order_0 == TypeOK /\\ (FALSE)", "Forbidden_Order_0 == TypeOK /\\ (~(TRUE))"},
       {}},
      {"a rule of an entity without a lifecycle reads its columns, which start anywhere and keep their values",
       "entity Memo \"M\" { n: Int }\nforbidden(Memo, n > 1)\nrequired(Memo, n > 0)\n",
       {"  /\\ Memo_n \\in IntRange", "Forbidden_Memo_0 == ~(Memo_n > 1)", "Required_Memo_0 == Memo_n > 0"},
       {}},
  };
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
}

// No rule may hold in TLC only because IntRange stops short of the value
// that breaks it: each place an integer can take against the literals it is
// compared with has a value in the range.
TEST(TlaExport, IntRangeHasAValueOnEachSideOfEveryLiteral) {
  // Gives two integers that no step writes, so each may start at whatever IntRange holds and the
  // range alone decides which values a rule is tried with. U raises Go so that the entity moves
  // and U has a run the cases can add effects and assertions to.
  const std::string order =
      "entity Order \"O\" { status: Enum(a, b) n: Int m: Int }\nusecase U \"U\"\nevent Go \"G\"\nraises(U, Go)\n"
      "transitions(Order.status, Go, a -> b)\n";
  // The range starts as 0..5 and grows by what a comparison needs. With `n > 1` and `n < 4` the
  // places are up to 1, 2 to 3, and from 4 on, and 0..5 has a value in each. `n <= 5` needs 6 to
  // be broken. With 9 and 100 the range gains 9, 10 between them, 100, and 101 above. For `n > 4,
  // m > n` the smallest pair is n = 5 and m = 6, so one value above 5 is enough. At 2147483647
  // there is no next value, so the check is refused.
  const ExportCase cases[] = {
      {"literals strictly inside 0..5 leave it as it is", order + "forbidden(Order, n > 1, n < 4)\n",
       {"IntRange == 0..5"}, {}},
      {"a literal on the edge gets a value beyond it: n <= 5 breaks at 6, n >= 0 at -1",
       order + "required(Order, n <= 5)\nrequired(Order, m >= 0)\n", {"IntRange == (0..5) \\cup {-1, 6}"}, {}},
      {"literals beyond 0..5 join it, with a value between and above them",
       order + "forbidden(Order, n > 9, n < 100)\n", {"IntRange == (0..5) \\cup {9, 10, 100, 101}"}, {}},
      {"two integers compared with each other need two values above the literal",
       order + "forbidden(Order, n > 4, m > n)\n", {"IntRange == (0..5) \\cup {6}"}, {}},
      {"a date set after the clock has a value above the clock's last one; one set before it needs none",
       "entity Order \"O\" { status: Enum(a, b) due: Date start: Date }\nusecase U \"U\"\nupdates(U, Order)\n"
       "event Go \"G\"\nraises(U, Go)\ntransitions(Order.status, Go, a -> b)\nsets(U, Order, due > now, true)\n"
       "sets(U, Order, start < due, true)\n",
       {"IntRange == (0..5) \\cup {-2, -1, 6}", "       /\\ t <= 5"},
       {"Order: an effect on `start<due` moves both start and due, to any values that make it come out as the effect "
        "says; a counterexample may move the one the model keeps"}},
      {"a date set at or before the clock needs no value above it",
       "entity Order \"O\" { status: Enum(a, b) due: Date }\nusecase U \"U\"\nupdates(U, Order)\n"
       "sets(U, Order, due <= now, true)\n",
       {"IntRange == (0..5) \\cup {-2, -1}", "       /\\ t > now"},
       {}},
      {"an integer compared with one only effects set lies against its values, and that one may start anywhere",
       order + "sets(U, Order, n == 9)\nforbidden(Order, m > n)\n",
       {"IntRange == (0..5) \\cup {-1, 9, 10}", "  /\\ Order_n \\in IntRange", "  /\\ Order_m \\in IntRange"}, {}},
      {"an integer only effects set starts at its default where it has one",
       "entity Order \"O\" { status: Enum(a, b) n: Int @default(2) }\nusecase U \"U\"\nevent Go \"G\"\n"
       "raises(U, Go)\ntransitions(Order.status, Go, a -> b)\nsets(U, Order, n == 3)\nrequired(Order, n >= 1)\n",
       {"IntRange == 0..5", "  /\\ Order_n = 2"}, {}},
      {"a value an effect sets is in the range, also where a comparison effect moves the column anywhere",
       order + "usecase V \"V\"\nupdates(V, Order)\nsets(V, Order, n == 9)\nsets(U, Order, n > 2, true)\n"
               "required(Order, n > 2)\n",
       {"IntRange == (0..5) \\cup {9}"}, {}},
      {"an after-assertion's literal counts too", order + "after(U).assert(Order.n >= 5)\n",
       {"IntRange == (0..5) \\cup {6}"}, {}},
      {"an after-assertion refused so is named as written",
       order + "after(U).assert(Order.n > 2147483647)\n", {},
       {"[TLA_FATAL:int_out_of_range] after(U).assert(Order.n > 2147483647): integer 2147483647 "
        "at or beyond the bounds of TLC's integers (-2147483648..2147483647); TLC cannot hold the values beyond it, "
        "so the check could hold only for want of them\n  hint: keep the integers the model compares strictly "
        "between -2147483648 and 2147483647"}},
      {"where TLC's integers end, the range cannot go on: the check is refused",
       order + "forbidden(Order, n > 2147483647)\n", {"IntRange == (0..5) \\cup {2147483647}"},
       {"[TLA_FATAL:int_out_of_range] forbidden(Order, ...): integer 2147483647 at or beyond the bounds of TLC's "
        "integers (-2147483648..2147483647); TLC cannot hold the values beyond it, so the check could hold only for "
        "want of them\n  hint: keep the integers the model compares strictly between -2147483648 and 2147483647"}},
  };
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
}

// A step that sets dates from the clock and from each other finds their
// values at every clock value: the range goes on above the clock's last
// value and below its first, 0, as far as the step's longest chain up and
// down from the clock reaches; a chain of integers set from each other and
// from literals finds its values between and around them. Where no values
// satisfy a step, it takes any, and a warning says so.
TEST(TlaExport, ChainedComparisonEffectsFindTheirValuesInTheRange) {
  // The three dates are set from the clock or from each other, the three integers from literals or
  // from each other. U updates Order, and without that its `sets` would change nothing. The order
  // has no transitions here, so in each case the effects are taken together in U's one action,
  // which is what makes them a chain.
  const std::string order =
      "entity Order \"O\" { status: Enum(a, b) a: Date b: Date c: Date n: Int m: Int k: Int }\nusecase U \"U\"\n"
      "updates(U, Order)\n";
  // The warning of an effect that compares two columns. The names are given in the order of the
  // comparison, left side first, and the case lists one for each such effect in the order written;
  // a comparison with `now` or a literal moves one column and gives no such warning.
  auto moves = [](const char* comparison, const char* left, const char* right) {
    // Formats into a string of its own, so the pointers to literals are not kept. The comparison
    // is given apart from the two names, because it stands in the warning as written, without
    // blanks, and is not put together from them.
    return fmt::format("Order: an effect on `{}` moves both {} and {}, to any values that make it come out as the "
                       "effect says; a counterexample may move the one the model keeps",
                       comparison, left, right);
  };
  // Each expected range can be worked out at the clock's ends, 0 and 5. With a >= now, b > a and c
  // > b, the clock at 5 needs a = 5, b = 6, c = 7, hence 6 and 7. With three dates below now, the
  // clock at 0 needs -1, -2 and -3. From `n > 5` on, n, m and k need 6, 7 and 8. For `n > 3` with
  // `n < 4` no integer exists, so the range stays 0..5, n takes any value, and the warning names
  // the two effects that clash.
  const ExportCase cases[] = {
      {"at or after now, then after that: one value above the clock's top",
       order + "sets(U, Order, a >= now, true)\nsets(U, Order, b > a, true)\n",
       {"IntRange == (0..5) \\cup {-2, -1, 6}", "       /\\ t <= 5"}, {moves("b>a", "b", "a")}},
      {"three dates a day apart from now on: two values above it",
       order + "sets(U, Order, a >= now, true)\nsets(U, Order, b > a, true)\nsets(U, Order, c > b, true)\n",
       {"IntRange == (0..5) \\cup {-2, -1, 6, 7}", "       /\\ t <= 5"},
       {moves("b>a", "b", "a"), moves("c>b", "c", "b")}},
      {"three dates a day apart before now: three values below 0, and the clock goes to the top",
       order + "sets(U, Order, a < now, true)\nsets(U, Order, b < a, true)\nsets(U, Order, c < b, true)\n",
       {"IntRange == (0..5) \\cup {-3, -2, -1}", "       /\\ t > now", "       /\\ now' = t"},
       {moves("b<a", "b", "a"), moves("c<b", "c", "b")}},
      {"a date not at or before now is after it", order + "sets(U, Order, a <= now, false)\n",
       {"IntRange == (0..5) \\cup {-2, -1, 6}", "       /\\ t <= 5"}, {}},
      {"a date neither before nor after now is now, and one after it is a value above the clock's top",
       order + "sets(U, Order, a < now, false)\nsets(U, Order, a > now, false)\nsets(U, Order, b > a, true)\n",
       {"IntRange == (0..5) \\cup {-2, -1, 6}", "       /\\ t <= 5"}, {moves("b>a", "b", "a")}},
      {"integers a step apart above a literal have their values above it",
       order + "sets(U, Order, n > 5, true)\nsets(U, Order, m > n, true)\nsets(U, Order, k > m, true)\n",
       {"IntRange == (0..5) \\cup {6, 7, 8}"}, {moves("m>n", "m", "n"), moves("k>m", "k", "m")}},
      {"a date after and before now at once has no value: the step takes any, and says so",
       order + "sets(U, Order, a > now, true)\nsets(U, Order, a < now, true)\n",
       {"IntRange == (0..5) \\cup {-2, -1}"},
       {"Order: U drives `a>now` true, `a<now` true; no values make these all come out so, and the step gives a any "
        "values, so a counterexample through it may be one the model does not allow"}},
      {"no integer lies between 3 and 4",
       order + "sets(U, Order, n > 3, true)\nsets(U, Order, n < 4, true)\n", {"IntRange == 0..5"},
       {"Order: U drives `n>3` true, `n<4` true; no values make these all come out so, and the step gives n any "
        "values, so a counterexample through it may be one the model does not allow"}},
  };
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
}

// A rule the module cannot read, put in by hand (a number where the status
// holds variants): it is left out with a word, and the next rule keeps its
// number.
TEST(TlaExport, TheCounterCountsARuleThatIsNotExported) {
  // The text is parsed with one rule that can be exported; the other is added to the parsed model
  // below, where no check of the loader reads it. A lost rule is a lost proof obligation, so its
  // warning is fatal, but the rest of the module is still written.
  testing::BuiltModel built = testing::build_text(kOrder + "transitions(Order.status, Pay, new -> paid)\n"
                                                           "forbidden(Order, done == true)\n");
  // A reference, so that the changes below reach the model that is exported; `built` has to live
  // as long as it is used.
  Model& model = built.build.model;
  // Put before the parsed rule, so that the one that cannot be read has index 0 and the good one
  // index 1. Added at the end it would leave Forbidden_Order_0 to the good rule, and the test
  // would show nothing about the counter. Order is the sole entity of the text, so the key at 0 is
  // its key.
  model.forbidden_rules.insert(
      model.forbidden_rules.begin(),
      EntityRule{EntityCondition{{ValueAtom{"status", EffectValue{EffectValue::Int{3}}}}, {}}, model.entities.key_at(0)});
  const TlaExport out = export_model(model);
  // The expected line is Forbidden_Order_1: the number is the rule's place among the forbidden
  // rules, not among those exported. A name that TLC reports therefore still points at the right
  // rule when an earlier one is left out. The model text is empty, since the export is already
  // made.
  expect_case({"the counter counts a rule that is not exported", "", {"Forbidden_Order_1 == ~(Order_done = TRUE)"},
               {"[TLA_FATAL:constraint_unexported] Order: forbidden not exported: forbidden(Order, ...): column "
                "`status` has no TLA state axis for this comparison" +
                kConditionHint}},
              out);
}

// An exclusive rule is written as the negation of each pair of its atoms. One atom makes no pair,
// so nothing would be left to check and the rule would hold without saying anything; the export
// refuses it with a fatal warning.
TEST(TlaExport, ExclusiveNeedsTwoAtoms) {
  testing::BuiltModel built = testing::build_text(kOrder + "transitions(Order.status, Pay, new -> paid)\n");
  Model& model = built.build.model;
  // Pushed into the parsed model, as the rule under test is one atom alone. It is the first
  // exclusive rule, and its atom, `done == true`, is one the module can read, so the refusal can
  // come from the number of atoms and from nothing else.
  model.exclusive_rules.push_back(EntityRule{
      EntityCondition{{ValueAtom{"done", EffectValue{EffectValue::Bool{true}}}}, {}}, model.entities.key_at(0)});
  // Comparing the whole list shows that the refusal comes once and that no other warning joins it.
  // The module text is not looked at.
  EXPECT_EQ(export_model(model).warnings,
            std::vector<std::string>{
                "[TLA_FATAL:constraint_unexported] Order: exclusive not exported: exclusive(Order, ...): exclusive "
                "needs at least two conditions\n  hint: give the exclusive rule two conditions or more"});
}

// Pins the two parts of an after-assertion. The `_steps` part reads the assertion in the state a
// step leads to, the `_idle` part in the present one, and the property named after the assertion
// joins them. The actions are those that are runs of the use case, joined by `\/` where there are
// several; an assertion is refused if one of them sets a column to another value than the one
// asserted.
TEST(TlaExport, AfterAssertions) {
  // Gives Checkout two actions that both leave the order paid: one from new and one from paid. The
  // second changes nothing at all, since `paid -> paid` leaves the status as it was and no effect
  // goes with it. An assertion that contradicts therefore gives two `contradictory_assert`
  // warnings here, one per action, and still counts once in the `assert_unmapped` warning after
  // them.
  const std::string two_ways = kOrder +
                               "raises(Checkout, Pay)\ntransitions(Order.status, Pay, new -> paid)\n"
                               "transitions(Order.status, Pay, paid -> paid)\n";
  // Values are compared whole: "15" ends in "5", and a comparison by a part of the text would take
  // the contradiction for a match. The number in AfterAssert_Checkout_1 counts the assertions of
  // the model, refused ones too. The two cases of Idle differ in one `updates`: without it no run
  // of Idle is on an order, so the assertion asks nothing and Safety stays TypeOK; with it the
  // assertion has to hold wherever Idle can run, and having no step that changes a row it has no
  // `_steps` part.
  const ExportCase cases[] = {
      {"two transitions on the raised event, names in byte order; two atoms joined in byte order",
       two_ways + "after(Checkout).assert(Order.status == paid, Order.done == false)\n",
       {"AfterAssert_Checkout_0_idle == ENABLED(UNCHANGED vars /\\ ((Order_Pay_new_to_paid \\/ "
        "Order_Pay_paid_to_paid))) => ((Order_done = FALSE /\\ Order_status = \"paid\"))",
        "AfterAssert_Checkout_0_steps == [][((Order_Pay_new_to_paid \\/ Order_Pay_paid_to_paid)) => ((Order_done' "
        "= FALSE /\\ Order_status' = \"paid\"))]_vars",
        "AfterAssert_Checkout_0 == AfterAssert_Checkout_0_steps /\\ []AfterAssert_Checkout_0_idle"},
       {}},
      {"an update to another value contradicts, exactly: 15 is not 5",
       "entity Order \"O\" { status: Enum(a, b) n: Int }\nusecase U \"U\"\nevent Go \"G\"\nraises(U, Go)\n"
       "transitions(Order.status, Go, a -> b)\nsets(U, Order, n == 15)\nafter(U).assert(Order.n == 5)\n",
       {},
       {"[TLA_FATAL:contradictory_assert] contradictory after.assert on `Order_n` for action `Order_Go_a_to_b` "
        "(wanted 5)" +
            contradiction_hint("after(U).assert(Order.n == 5)", "Order.n == 15"),
        "[TLA_FATAL:assert_unmapped] 1 after(...).assert constraint(s) not yet mapped to TLA properties" +
            contradicted_hint("after(U).assert(Order.n == 5)")}},
      {"present of a date held with its values beside null is any value but null, also beside a comparison the "
       "step drives on it",
       "entity Rental \"R\" { status: Enum(open, returned) returned_on: Date @null }\nusecase U \"U\"\n"
       "updates(U, Rental)\nevent Go \"G\"\nraises(U, Go)\ntransitions(Rental.status, Go, open -> returned)\n"
       "sets(U, Rental, returned_on == present)\nsets(U, Rental, returned_on <= now, true)\n"
       "after(U).assert(Rental.returned_on == present)\n",
       {"AfterAssert_U_0_steps == [][(Rental_Go_open_to_returned) => (Rental_returned_on' # Null)]_vars",
        "AfterAssert_U_0_idle == ENABLED(UNCHANGED vars /\\ (Rental_Go_open_to_returned)) => (Rental_returned_on "
        "# Null)"},
       {}},
      {"so is present of a nullable Enum held with its variants",
       "entity Order \"O\" { status: Enum(a, b) stage: Enum(x, y) @null }\nusecase U \"U\"\nupdates(U, Order)\n"
       "event Go \"G\"\nraises(U, Go)\ntransitions(Order.status, Go, a -> b)\nsets(U, Order, stage == present)\n"
       "forbidden(Order, stage == x)\nafter(U).assert(Order.stage == present)\n",
       {"AfterAssert_U_0_steps == [][(Order_Go_a_to_b) => (Order_stage' # \"null\")]_vars"},
       {null_start("Order", "stage", "an Enum", "x",
                   "forbidden(Order, ...) and after(U).assert(Order.stage == present) read it", "them")}},
      {"and a step that empties it contradicts it",
       "entity Rental \"R\" { status: Enum(open, returned) returned_on: Date @null }\nusecase U \"U\"\n"
       "updates(U, Rental)\nevent Go \"G\"\nraises(U, Go)\ntransitions(Rental.status, Go, open -> returned)\n"
       "sets(U, Rental, returned_on == null)\nforbidden(Rental, returned_on > now)\n"
       "after(U).assert(Rental.returned_on == present)\n",
       {},
       {"[TLA_FATAL:contradictory_assert] contradictory after.assert on `Rental_returned_on` for action "
        "`Rental_Go_open_to_returned` (wanted \"present\")" +
            contradiction_hint("after(U).assert(Rental.returned_on == present)", "Rental.returned_on == null"),
        "[TLA_FATAL:assert_unmapped] 1 after(...).assert constraint(s) not yet mapped to TLA properties" +
            contradicted_hint("after(U).assert(Rental.returned_on == present)")}},
      {"the index counts the after-assertion that does not map",
       two_ways + "after(Checkout).assert(Order.status == new)\n"
                  "after(Checkout).assert(Order.status == paid)\n",
       {"AfterAssert_Checkout_1_idle == ENABLED(UNCHANGED vars /\\ ((Order_Pay_new_to_paid \\/ "
        "Order_Pay_paid_to_paid))) => (Order_status = \"paid\")",
        "AfterAssert_Checkout_1_steps == [][((Order_Pay_new_to_paid \\/ Order_Pay_paid_to_paid)) => (Order_status' "
        "= \"paid\")]_vars",
        "AfterAssert_Checkout_1 == AfterAssert_Checkout_1_steps /\\ []AfterAssert_Checkout_1_idle"},
       {"[TLA_FATAL:contradictory_assert] contradictory after.assert on `Order_status` for action "
        "`Order_Pay_new_to_paid` (wanted \"new\")" +
            contradiction_hint("after(Checkout).assert(Order.status == new)", "Order.status == paid"),
        "[TLA_FATAL:contradictory_assert] contradictory after.assert on `Order_status` for action "
        "`Order_Pay_paid_to_paid` (wanted \"new\")" +
            contradiction_hint("after(Checkout).assert(Order.status == new)", "Order.status == paid"),
        "[TLA_FATAL:assert_unmapped] 1 after(...).assert constraint(s) not yet mapped to TLA properties" +
            contradicted_hint("after(Checkout).assert(Order.status == new)")}},
      {"beside one that its use case's own transition contradicts, an assertion that maps to nothing is told what "
       "it may speak of",
       "entity Customer \"C\" { id: Int @pk credit: Int }\nentity Order \"O\" { id: Int @pk status: Enum(a, b) "
       "total: Int }\nusecase U \"U\"\nevent Go \"G\"\nraises(U, Go)\ntransitions(Order.status, Go, a -> b)\n"
       "forbidden(Order, Customer, Order.total > Customer.credit)\nafter(U).assert(Order.status == a)\n"
       "after(U).assert(Order.total > Customer.credit)\n",
       {},
       {"[TLA_FATAL:contradictory_assert] contradictory after.assert on `Order_status` for action "
        "`Order_Go_a_to_b` (wanted \"a\")" +
            contradiction_hint("after(U).assert(Order.status == a)", "Order.status == b"),
        "[TLA_FATAL:assert_unmapped] 2 after(...).assert constraint(s) not yet mapped to TLA properties\n  hint: "
        "after(U).assert(Order.status == a) contradicts the transition or effect its use case's own step takes "
        "(contradictory_assert above): assert the value that step leaves, or change that transition or effect; not "
        "mapped: after(U).assert(Order.total > Customer.credit); assert columns of an entity the use case "
        "creates, updates, writes or moves by a transition, each an Enum, Bool, number, date or nullable column"}},
      {"an assertion speaks only of the rows its use case's runs are on: of a use case on none it asks nothing, "
       "and a warning says so",
       two_ways + "usecase Idle \"I\"\nafter(Idle).assert(Order.done == true)\n",
       {"Safety == TypeOK"},
       {"after(Idle).assert(Order.done == true) speaks of Order, and no run of Idle is on a row of it: it asks nothing "
        "of Order"}},
      {"a use case that updates the entity and changes nothing is on one of its rows: the assertion holds wherever "
       "it can run",
       two_ways + "usecase Idle \"I\"\nupdates(Idle, Order)\nafter(Idle).assert(Order.done == true)\n",
       {"AfterAssert_Idle_0_idle == Order_done = TRUE", "AfterAssert_Idle_0 == []AfterAssert_Idle_0_idle"},
       {}},
      {"in the multi-instance form the assertion speaks of the instance the step moved, in a step of the use case's "
       "own: the action beside its conjuncts keeps what it leaves alone",
       "entity Order \"O\" { id: Int @pk status: Enum(a, b) done: Bool }\nusecase U \"U\"\nevent Go \"G\"\n"
       "raises(U, Go)\ntransitions(Order.status, Go, a -> b)\nsets(U, Order, done == true)\n"
       "forbidden(Order, Order, Order.done == false, Order.status == b)\nafter(U).assert(Order.done == true)\n",
       {"AfterAssert_U_0_idle == \\A o \\in Order_Ids: ENABLED(UNCHANGED vars /\\ ((Order_status[o] = \"a\") "
        "/\\ (Order_status' = [Order_status EXCEPT ![o] = \"b\"]) /\\ (Order_done' = [Order_done EXCEPT ![o] = "
        "TRUE]))) => (Order_done[o] = TRUE)",
        "AfterAssert_U_0_steps == [][\\A o \\in Order_Ids: ((Order_Go_a_to_b) /\\ (Order_status[o] = \"a\") /\\ "
        "(Order_status' = [Order_status EXCEPT ![o] = \"b\"]) /\\ (Order_done' = [Order_done EXCEPT ![o] = TRUE])) "
        "=> (Order_done'[o] = TRUE)]_vars",
        "AfterAssert_U_0 == AfterAssert_U_0_steps /\\ []AfterAssert_U_0_idle"},
       {}},
      {"a step of the use case's own is one of its steps",
       kOrder + "updates(Checkout, Order)\nsets(Checkout, Order, flag == true)\n"
                "transitions(Order.status, Pay, new -> paid)\nafter(Checkout).assert(Order.flag == true)\n",
       {"AfterAssert_Checkout_0_idle == ENABLED(UNCHANGED vars /\\ (Order_uc_Checkout)) => (Order_flag "
        "= TRUE)",
        "AfterAssert_Checkout_0_steps == [][(Order_uc_Checkout) => (Order_flag' = TRUE)]_vars",
        "AfterAssert_Checkout_0 == AfterAssert_Checkout_0_steps /\\ []AfterAssert_Checkout_0_idle"},
       {}},
      {"so is the status step of a raiser beside its transitions, which contradicts the assertion",
       kOrder + "raises(Checkout, Pay)\ntransitions(Order.status, Pay, new -> paid)\n"
                "sets(Checkout, Order, status == new)\nafter(Checkout).assert(Order.status == paid)\n",
       {},
       {"Order: usecase Checkout sets status beside its transitions; the module lets it do so from each status its "
        "transitions start from",
        "[TLA_FATAL:contradictory_assert] contradictory after.assert on `Order_status` for action "
        "`Order_uc_Checkout` (wanted \"paid\")" +
            contradiction_hint("after(Checkout).assert(Order.status == paid)", "Order.status == new"),
        "[TLA_FATAL:assert_unmapped] 1 after(...).assert constraint(s) not yet mapped to TLA properties" +
            contradicted_hint("after(Checkout).assert(Order.status == paid)")}},
      {"a comparison on an integer axis reads both sides after the step, which may move either",
       "entity Order \"O\" { status: Enum(a, b) n: Int m: Int }\nusecase U \"U\"\nevent Go \"G\"\nraises(U, Go)\n"
       "transitions(Order.status, Go, a -> b)\nforbidden(Order, n > m)\nafter(U).assert(Order.n >= Order.m)\n",
       {"AfterAssert_U_0_idle == ENABLED(UNCHANGED vars /\\ (Order_Go_a_to_b)) => (Order_n >= Order_m)",
        "AfterAssert_U_0_steps == [][(Order_Go_a_to_b) => (Order_n' >= Order_m')]_vars",
        "AfterAssert_U_0 == AfterAssert_U_0_steps /\\ []AfterAssert_U_0_idle"},
       {}},
      {"so does a comparison of two Bools",
       "entity Order \"O\" { status: Enum(a, b) p: Bool q: Bool }\nusecase U \"U\"\nevent Go \"G\"\nraises(U, Go)\n"
       "transitions(Order.status, Go, a -> b)\nsets(U, Order, p == q, true)\nafter(U).assert(Order.p == Order.q)\n",
       {"AfterAssert_U_0_idle == ENABLED(UNCHANGED vars /\\ (Order_Go_a_to_b)) => (Order_p = Order_q)",
        "AfterAssert_U_0_steps == [][(Order_Go_a_to_b) => (Order_p' = Order_q')]_vars",
        "AfterAssert_U_0 == AfterAssert_U_0_steps /\\ []AfterAssert_U_0_idle"},
       {"Order: an effect on `p==q` moves both p and q, to any values that make it come out as the effect says; a "
        "counterexample may move the one the model keeps"}},
      {"a run of the use case that moves two entities is one step, after which the assertion holds of the order it "
       "moved; its partial run asks it only where the order could move",
       "entity Order \"O\" { status: Enum(a, b) p: Bool }\nentity Card \"C\" { status: Enum(x, y) }\nusecase U \"U\"\n"
       "event Go \"G\"\nraises(U, Go)\ntransitions(Order.status, Go, a -> b)\ntransitions(Card.status, Go, x -> y)\n"
       "after(U).assert(Order.p == true)\n",
       {"U ==", "  /\\ Card_status = \"x\"", "  /\\ Card_status' = \"y\"", "  /\\ Order_status = \"a\"",
        "  /\\ Order_status' = \"b\"", "  /\\ UNCHANGED Order_p",
        "AfterAssert_U_0_idle == (ENABLED(UNCHANGED vars /\\ (U_partly)) => ((Order_status = \"a\") => (Order_p = "
        "TRUE))) /\\ (ENABLED(UNCHANGED vars /\\ (U)) => (Order_p = TRUE))",
        "AfterAssert_U_0_steps == [][((U_partly) => ((Order_status = \"a\") => (Order_p' = TRUE))) /\\ ((U) => "
        "(Order_p' = TRUE))]_vars",
        "AfterAssert_U_0 == AfterAssert_U_0_steps /\\ []AfterAssert_U_0_idle"},
       {"usecase U moves Card and Order in one run; where no row of Card or Order can take its transitions, the model "
        "leaves open whether it runs: the module lets it run and change the rest (U_partly), and weak fairness never "
        "forces such a run"}},
  };
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
}

// Pins the three temporal forms and the fairness they bring. Where a use case has a run it may
// take but need not, such as Ship_partly, plain weak fairness would force that too. The module
// then says: if `Run_Ship_forced`, which is Ship alone, stays enabled from some point on,
// `Run_Ship` happens again and again, in either form. A property that needs a run whose values the
// module does not hold is refused and not weakened.
TEST(TlaExport, TemporalProperties) {
  // Both entities have a `status`, `done` belongs to Order alone and `total` to Invoice alone,
  // which gives the cases an ambiguous column and two that need no qualifier. No use case raises
  // Pay or Bill, so neither transition is a step until a case adds what moves a row; the
  // properties are compared as text, not checked.
  const std::string two =
      kOrder +
      "entity Invoice \"I\" { status: Enum(open, paid) total: Int }\nevent Bill \"B\"\n"
      "transitions(Order.status, Pay, new -> paid)\ntransitions(Invoice.status, Bill, open -> paid)\n";
  const ExportCase cases[] = {
      {"always, eventually, leads_to; every operand in parentheses; a column only one entity has needs no qualifier",
       two + "property A always(not (Order.status == paid and done == true))\n"
             "property E eventually(Invoice.total > 2)\n"
             "property L leads_to(Order.status == new, Order.status == paid)\n",
       {"A == [](~((Order_status = \"paid\") /\\ (Order_done = TRUE)))", "E == <>(Invoice_total > 2)",
        "L == (Order_status = \"new\") ~> (Order_status = \"paid\")"},
       {}},
      {"a column of two entities must be qualified; an unknown one is unresolved",
       two + "property Amb always(status == paid)\nproperty Unk always(Order.total > 1)\n"
             "property Ok always(Invoice.status == paid or Invoice.status == open)\n",
       {"Ok == []((Invoice_status = \"paid\") \\/ (Invoice_status = \"open\"))"},
       {"[TLA_FATAL:property_unexported] property Amb: not exported: ambiguous column `status` in temporal property; "
        "qualify with Entity.column" +
            kPropertyHint,
        "[TLA_FATAL:property_unexported] property Unk: not exported: unresolved column `Order.total` in temporal "
        "property" +
            kPropertyHint}},
      {"a literal beyond 0..5 joins IntRange with a value on each side",
       two + "property Big always(Invoice.total < 6)\n",
       {"Big == [](Invoice_total < 6)", "IntRange == (0..5) \\cup {6, 7}"},
       {}},
      {"a row deleted is gone: eventually and leads_to ask of a row while it exists, always of the rows that exist",
       two + "usecase Drop \"D\"\ndeletes(Drop, Invoice)\nproperty E eventually(Invoice.status == paid)\n"
             "property L leads_to(Order.status == new, Invoice.status == paid)\n"
             "property A always(Invoice.status == paid or Invoice.status == open)\n"
             "property Kept eventually(Order.status == paid)\n",
       {"E == (<>(Invoice_made)) => <>(Invoice_made /\\ (Invoice_status = \"paid\"))",
        "L == (Invoice_made /\\ (Order_status = \"new\")) ~> (Invoice_made /\\ (Invoice_status = \"paid\"))",
        "A == [](Invoice_made => ((Invoice_status = \"paid\") \\/ (Invoice_status = \"open\")))",
        "Kept == <>(Order_status = \"paid\")"},
       {"property L reads rows of Invoice and Order over every pair of them: no relation joins Invoice and Order"}},
      {"a deleted row's slot may hold a new row: a watch tells, of the row there, whether the property still waits, "
       "and no row is deleted while it waits; every action sets it, so that Next names each action",
       two + "usecase Drop \"D\"\nusecase Issue \"N\"\ncreates(Issue, Invoice)\ndeletes(Drop, Invoice)\n"
             "property E eventually(Invoice.status == paid)\n"
             "property L leads_to(Order.status == new, Invoice.status == paid)\n",
       {"VARIABLES Invoice_status, Invoice_made, Order_status, Order_done, Order_flag, E_waiting, L_waiting",
        "  /\\ E_waiting \\in BOOLEAN",
        "  /\\ E_waiting = (Invoice_made /\\ ~(Invoice_status = \"paid\"))",
        "  /\\ L_waiting = (Invoice_made /\\ (Order_status = \"new\") /\\ ~(Invoice_status = \"paid\"))",
        "E_waiting_next == E_waiting' = ((Invoice_made /\\ ~(Invoice_status = \"paid\"))' /\\ (E_waiting \\/ "
        "~(Invoice_made)))",
        "L_waiting_next == L_waiting' = ((Invoice_made /\\ ~(Invoice_status = \"paid\"))' /\\ (L_waiting \\/ "
        "(Order_status = \"new\")'))",
        "  /\\ E_waiting_next", "  /\\ L_waiting_next", "  \\/ Invoice_delete_Drop",
        "E_kept == [][E_waiting => (Invoice_made)']_vars", "E_met == (E_waiting ~> ~E_waiting)",
        "E == E_kept /\\ E_met", "L == L_kept /\\ L_met"},
       {"property L reads rows of Invoice and Order over every pair of them: no relation joins Invoice and Order"}},
      {"in the multi-instance form the watch is a function of the rows bound",
       two + "usecase Drop \"D\"\nusecase Issue \"N\"\ncreates(Issue, Invoice)\ndeletes(Drop, Invoice)\n"
             "forbidden(Order, Invoice, Order.status == paid, Invoice.status == open)\n"
             "property L leads_to(Order.status == new, Invoice.status == paid)\n",
       {"  /\\ L_waiting \\in [Invoice_Ids \\X Order_Ids -> BOOLEAN]",
        "L_waiting_next == L_waiting' = [i \\in Invoice_Ids, o \\in Order_Ids |-> (Invoice_made[i] /\\ "
        "~(Invoice_status[i] = \"paid\"))' /\\ (L_waiting[i, o] \\/ (Order_status[o] = \"new\")')]",
        "    /\\ L_waiting_next",
        "L_kept == [][\\A i \\in Invoice_Ids, o \\in Order_Ids: L_waiting[i, o] => (Invoice_made[i])']_vars",
        "L_met == \\A i \\in Invoice_Ids, o \\in Order_Ids: (L_waiting[i, o] ~> ~L_waiting[i, o])"},
       {"property L reads rows of Invoice and Order over every pair of them: no relation joins Invoice and Order"}},
      {"two values of a nullable column are two values of the module: a run that keeps changing it is among its "
       "runs, and eventually is checked",
       two + "entity Box \"X\" { id: Int @pk status: Enum(x, y) mode: Enum(a, b) @null }\nevent Go \"G\"\n"
       "transitions(Box.status, Go, x -> y)\nusecase A \"A\"\nusecase B \"B\"\nupdates(A, Box)\nupdates(B, Box)\n"
       "sets(A, Box, mode == a)\nsets(B, Box, mode == b)\nproperty E eventually(Order.status == paid)\n"
       "property A always(Order.status == paid or Order.status == new)\n",
       {"A == []((Order_status = \"paid\") \\/ (Order_status = \"new\"))", "E == <>(Order_status = \"paid\")",
        "  /\\ Box_mode \\in {\"null\", \"a\", \"b\"}", "  /\\ Box_mode = \"null\"", "  /\\ Box_mode' = \"b\""},
       {}},
      {"rows made and deleted for ever are steps of the module, even of an entity nothing else reads",
       two + "entity Box \"X\" { id: Int @pk }\nusecase A \"A\"\nusecase B \"B\"\ncreates(A, Box)\n"
       "deletes(B, Box)\nproperty E eventually(Order.status == paid)\n",
       {"E == <>(Order_status = \"paid\")", "Box_create_A ==", "  /\\ ~Box_made", "  /\\ Box_made' = TRUE",
        "Box_delete_B ==", "  /\\ Box_made", "  /\\ Box_made' = FALSE"},
       {}},
      {"... or drive a comparison over a column held as no integer, Bool or Enum",
       two + "entity Box \"X\" { id: Int @pk status: Enum(a, b) label: String }\nevent Go \"G\"\n"
       "transitions(Box.status, Go, a -> b)\nusecase A \"A\"\nupdates(A, Box)\nsets(A, Box, status == label, true)\n"
       "property E eventually(Order.status == paid)\n",
       {},
       {"Box: comparison `status==label` is over values the module does not hold; it may start either way and change "
        "in any step that writes status or label",
        "[TLA_FATAL:property_unexported] property E: not exported: usecase A changes Box.label, which the module "
        "holds no value of, so a run that keeps changing it is not among its runs\n  hint: give label values the "
        "module holds (compare it with a number, a date or a string column, or set it to a value), or state the "
        "property with `always`"}},
      {"a driven comparison of two Enums is read from their variants: a run that keeps changing them is among the "
       "module's runs",
       two + "entity Box \"X\" { id: Int @pk status: Enum(a, b) kind: Enum(a, c) }\nevent Go \"G\"\n"
       "transitions(Box.status, Go, a -> b)\nusecase A \"A\"\nupdates(A, Box)\nsets(A, Box, status == kind, true)\n"
       "property E eventually(Order.status == paid)\n",
       {"E == <>(Order_status = \"paid\")"},
       {"Box: an effect on `status==kind` moves both status and kind, to any values that make it come out as the "
        "effect says; a counterexample may move the one the model keeps"}},
      {"a use case that moves two columns is one step, which cannot run where one of them cannot move",
       two + "entity Box \"X\" { id: Int @pk status: Enum(x, y) }\nusecase Ship \"S\"\nevent Shipped \"S\"\n"
       "raises(Ship, Shipped)\ntransitions(Order.status, Shipped, new -> paid)\n"
       "transitions(Box.status, Shipped, x -> y)\nproperty E eventually(Order.status == paid)\n",
       {"E == <>(Order_status = \"paid\")", "Ship ==", "  /\\ Box_status = \"x\"", "  /\\ Order_status' = \"paid\"",
        "Ship_partly ==",
        "  /\\ ((Box_status = \"x\") /\\ (Box_status' = \"y\")) \\/ (~((Box_status = \"x\")) /\\ UNCHANGED Box_status)",
        "Run_Ship ==", "  \\/ Ship_partly", "Run_Ship_forced == Ship",
        "  /\\ ((<>[](ENABLED <<Run_Ship_forced>>_vars)) => []<><<Run_Ship>>_vars)"},
       {"usecase Ship moves Box and Order in one run; where no row of Box or Order can take its transitions, the "
        "model leaves open whether it runs: the module lets it run and change the rest (Ship_partly), and weak "
        "fairness never forces such a run"}},
      {"an event that moves two columns of one entity: where one of them cannot move, the use case moves the other "
       "in a run weak fairness never forces",
       two + "entity Doc \"D\" { id: Int @pk status: Enum(draft, done) review: Enum(pending, checked) }\n"
             "usecase Finish \"F\"\nevent Finished \"F\"\nraises(Finish, Finished)\n"
             "transitions(Doc.status, Finished, draft -> done)\ntransitions(Doc.review, Finished, pending -> checked)\n"
             "property E eventually(Order.status == paid)\n",
       {"Finish ==", "  /\\ Doc_status = \"draft\"", "  /\\ Doc_review' = \"checked\"", "Finish_partly ==",
        "  /\\ (((Doc_status = \"draft\") /\\ (Doc_status' = \"done\") /\\ (Doc_review = \"pending\") /\\ "
        "(Doc_review' = \"checked\")) \\/ ((~((Doc_status = \"draft\"))) /\\ (Doc_review = \"pending\") /\\ "
        "(Doc_review' = \"checked\") /\\ (UNCHANGED Doc_status)) \\/ ((Doc_status = \"draft\") /\\ (Doc_status' = "
        "\"done\") /\\ (~((Doc_review = \"pending\"))) /\\ (UNCHANGED Doc_review)))",
        "Run_Finish ==", "  \\/ Finish_partly", "Run_Finish_forced == Finish",
        "  /\\ ((<>[](ENABLED <<Run_Finish_forced>>_vars)) => []<><<Run_Finish>>_vars)"},
       {"usecase Finish moves several columns of Doc in one run; where a column of Doc it moves cannot move while "
        "another can, the model leaves open whether it runs: the module lets it run and change the rest "
        "(Finish_partly), and weak fairness never forces such a run"}},
      {"a column set to one value, or only to null and present, changes at most once or as the module holds it",
       two + "entity Box \"X\" { id: Int @pk status: Enum(x, y) mode: Enum(a, b) @null }\nevent Go \"G\"\n"
       "transitions(Box.status, Go, x -> y)\nusecase A \"A\"\nusecase B \"B\"\nupdates(A, Box)\nupdates(B, Box)\n"
       "sets(A, Box, mode == a)\nsets(B, Box, mode == null)\nproperty E eventually(Order.status == paid)\n",
       {"E == <>(Order_status = \"paid\")"},
       {}},
      {"what a use case that only creates an entity changes happens once per instance, in the step that makes it",
       two + "entity Box \"X\" { id: Int @pk status: Enum(x, y) mode: Enum(a, b) @null }\nevent Go \"G\"\n"
       "transitions(Box.status, Go, x -> y)\nusecase A \"A\"\nusecase B \"B\"\ncreates(A, Box)\ncreates(B, Box)\nsets(A, Box, mode == a)\nsets(B, Box, mode == b)\n"
       "property E eventually(Order.status == paid)\n",
       {"E == <>(Order_status = \"paid\")"},
       {}},
  };
  // The texts are compared line by line, so a property that is not exported shows up as a warning
  // the case did not list as well as by its missing line.
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
}

// Entities of two modules may share an id; a property names its entity by
// that id alone, so it cannot tell which one it means.
TEST(TlaExport, TemporalPropertyOverAnIdTwoModulesShare) {
  // One text serves both modules, so the two entities differ in nothing but their module. Finish
  // is there twice too, which lets both orders move.
  const std::string order = "entity Order \"O\" { id: Int @pk status: Enum(new, done) }\nusecase Finish \"F\"\n"
                            "updates(Finish, Order)\nsets(Finish, Order, status == done)\n";
  // The property stands in shop.b, beside an Order of its own, and is ambiguous all the same: the
  // module it is written in does not settle the entity. Both modules import a third that holds an
  // actor only, so they are parts of one model without importing each other.
  const TlaExport out = export_texts({{"base.trov", "module common.base\nactor Clerk \"C\"\n"},
                                      {"a.trov", "module shop.a\nimport common.base\n" + order},
                                      {"b.trov", "module shop.b\nimport common.base\n" + order +
                                                     "property NeverDone always(Order.status != done)\n"}});
  // The words name the entity as the ambiguous part, not the column: `status` is qualified here,
  // and it is the qualifier that fits two entities. The general hint follows, as for the other
  // properties that cannot be resolved.
  const std::vector<std::string> expected = {
      "[TLA_FATAL:property_unexported] property NeverDone: not exported: ambiguous entity `Order` in temporal "
      "property: entities of several modules have that id" +
      kPropertyHint};
  // The list holds this one warning, so the two entities of one id are no trouble for the rest of
  // the export.
  EXPECT_EQ(out.warnings, expected);
  // Looks for the definition and not for the bare name, because the module carries the warnings in
  // its comments and so may name NeverDone there.
  EXPECT_EQ(out.module.find("NeverDone =="), std::string::npos) << out.module;
}

// Pins the form in which each entity has several rows. A variable becomes a function of the row,
// rules bind rows with `\A`, and relations become state: an owner function on the many side, a
// partner function on the first entity of a 1:1, a set of related rows for N:M. These stand in the
// module because a rule here joins two entities.
TEST(TlaExport, MultiInstance) {
  // Two entities with one transition each, and no relation between them, so that each case states
  // the relation it is about. No use case creates or deletes a row, so the rows are there from the
  // start, no made flag appears in the formulas, and a relation starts as any function of its
  // type.
  const std::string shop =
      "entity Customer \"C\" { id: Int @pk status: Enum(new, vip) }\n"
      "entity Order \"O\" { id: Int @pk status: Enum(open, paid) rush: Bool }\n"
      "event Up \"U\"\nevent Pay \"P\"\ntransitions(Customer.status, Up, new -> vip)\n"
      "transitions(Order.status, Pay, open -> paid)\n";
  // Row ids count from 1, so 0 can stand for "no owner" and "no partner". In the 1:1 case the
  // uniqueness condition leaves out rows with partner 0: two orders without a partner share that
  // value and must not count as a clash. A second relation of one many side gets a function named
  // after the other entity, as in Order_owner_Cart. Where no relation, or more than one, joins an
  // along pair, the rule is asked of all pairs, which is stricter than the model says, so a
  // warning goes with it.
  const ExportCase cases[] = {
      {"an unqualified column quantifies over every entity; the binder prefix follows declaration order",
       shop + "relate(Order, Customer, N:1)\n"
              "forbidden(Order, Customer, Order.status == paid, Customer.status == new).along(Customer, Order)\n"
              "property P always(rush == false)\n",
       {"VARIABLES Customer_status, Order_status, Order_rush, Order_owner",
        "CrossForbidden_0 == \\A c \\in Customer_Ids, o \\in Order_Ids: (Order_owner[o] = c) => "
        "~(Order_status[o] = \"paid\" /\\ Customer_status[c] = \"new\")",
        "P == [](\\A c \\in Customer_Ids, o \\in Order_Ids: Order_rush[o] = FALSE)"},
       {}},
      {"the first of two relations is the pair's function; an along pair the two join reads every pair",
       shop + "relate(Order, Customer, N:1)\nrelate(Order, Customer, 1:1)\n"
              "forbidden(Order, Customer, Order.status == paid, Customer.status == new).along(Customer, Order)\n",
       {"VARIABLES Customer_status, Order_status, Order_rush, Order_owner",
        "CrossForbidden_0 == \\A c \\in Customer_Ids, o \\in Order_Ids: ~(Order_status[o] = \"paid\" /\\ "
        "Customer_status[c] = \"new\")"},
       {"forbidden(Order, Customer, ...): .along(Customer, Order): several relations join Customer and Order, "
        "`relate(Order, Customer, N:1)` and `relate(Order, Customer, 1:1)`, and the path does not say which: the "
        "rule is asked of every pair of rows of Customer and Order, related or not\n  hint: name a path from "
        "Customer to Order through an entity that one relation joins to each"}},
      {"a path through an entity the rule does not name reads some row of it, held by its rows alone",
       shop + "entity Memo \"M\" { id: Int @pk }\nrelate(Memo, Customer, N:1)\nrelate(Memo, Order, N:1)\n"
              "forbidden(Order, Customer, Order.status == paid, Customer.status == new).along(Customer, Memo, Order)\n",
       {"Memo_Ids == 1..InstanceCount", "  /\\ Memo_owner \\in [Memo_Ids -> Customer_Ids]",
        "  /\\ Memo_owner_Order \\in [Memo_Ids -> Order_Ids]",
        "CrossForbidden_0 == \\A c \\in Customer_Ids, o \\in Order_Ids: ((\\E m \\in Memo_Ids: Memo_owner[m] = c "
        "/\\ Memo_owner_Order[m] = o)) => ~(Order_status[o] = \"paid\" /\\ Customer_status[c] = \"new\")"},
       {}},
      {"an along pair without a link",
       shop + "forbidden(Order, Customer, Order.status == paid, Customer.status == new).along(Order, Customer)\n",
       {"CrossForbidden_0 == \\A c \\in Customer_Ids, o \\in Order_Ids: ~(Order_status[o] = \"paid\" /\\ "
        "Customer_status[c] = \"new\")"},
       {"forbidden(Order, Customer, ...): .along(Order, Customer): no relate N:1/1:N link; quantifying over instance "
        "product: no relation joins Order and Customer, so the path does not say which rows: the rule is asked of "
        "every pair of rows of Customer and Order, related or not\n  hint: relate Order and Customer, or name a path "
        "through an entity that one relation joins to each"}},
      {"an invariant's along pair without a link is named as written, never by its definition",
       shop + "invariant(Order, Customer).when(Order.status == paid).then(Customer.status == vip)"
              ".along(Order, Customer)\n",
       {"CrossInvariant_0 == \\A c \\in Customer_Ids, o \\in Order_Ids: (Order_status[o] = \"paid\") => "
        "(Customer_status[c] = \"vip\")"},
       {"invariant(Order, Customer)...: .along(Order, Customer): no relate N:1/1:N link; quantifying over instance "
        "product: no relation joins Order and Customer, so the path does not say which rows: the rule is asked of "
        "every pair of rows of Customer and Order, related or not\n  hint: relate Order and Customer, or name a path "
        "through an entity that one relation joins to each"}},
      {"a many side related to two entities has an owner function for each",
       shop + "entity Cart \"K\" { id: Int @pk status: Enum(open, paid) }\nevent Buy \"B\"\n"
              "transitions(Cart.status, Buy, open -> paid)\n"
              "relate(Order, Customer, N:1)\nrelate(Cart, Order, 1:N)\n"
              "when(Cart, status == paid).has(Order, status == paid)\n",
       {"VARIABLES Cart_status, Customer_status, Order_status, Order_rush, Order_owner, Order_owner_Cart",
        "  /\\ Order_owner_Cart \\in [Order_Ids -> Cart_Ids]",
        "Quantifier_0 == \\A c \\in Cart_Ids: (Cart_status[c] = \"paid\") => (\\E o \\in Order_Ids: "
        "(Order_owner_Cart[o] = c) /\\ (Order_status[o] = \"paid\"))"},
       {}},
      {"a member of an optional relation may have no owner, written 0",
       shop + "relate(Order, Customer, N:1).optional()\nwhen(Order, status == paid).has(Customer, status == vip)\n",
       {"  /\\ Order_owner \\in [Order_Ids -> Customer_Ids \\cup {0}]",
        "Quantifier_0 == \\A o \\in Order_Ids: (Order_status[o] = \"paid\") => (\\E c \\in Customer_Ids: "
        "(Order_owner[o] = c) /\\ (Customer_status[c] = \"vip\"))"},
       {}},
      {"an N:M relation: each row is related to any set of rows of the other side, fixed from the start",
       shop + "relate(Customer, Order, N:M)\nwhen(Customer, status == vip).has(Order, status == paid)\n"
              "when(Customer, status == vip).none(Order, status == paid)\n",
       {"  /\\ Order_related \\in [Order_Ids -> SUBSET Customer_Ids]",
        "Quantifier_0 == \\A c \\in Customer_Ids: (Customer_status[c] = \"vip\") => (\\E o \\in Order_Ids: (c \\in "
        "Order_related[o]) /\\ (Order_status[o] = \"paid\"))",
        "Quantifier_1 == \\A c \\in Customer_Ids: (Customer_status[c] = \"vip\") => (\\A o \\in Order_Ids: (c \\in "
        "Order_related[o]) => ~(Order_status[o] = \"paid\"))"},
       {}},
      {"an optional 1:1 relation: each row of the first entity has no partner, 0, or one that no other row has",
       shop + "relate(Order, Customer, 1:1).optional()\nwhen(Customer, status == vip).has(Order, status == paid)\n"
              "when(Customer, status == vip).none(Order, status == paid)\n",
       {"  /\\ Order_partner \\in [Order_Ids -> Customer_Ids \\cup {0}]",
        "  /\\ \\A o, o_2 \\in Order_Ids: (o # o_2 /\\ Order_partner[o] # 0) => Order_partner[o] # Order_partner[o_2]",
        "Quantifier_0 == \\A c \\in Customer_Ids: (Customer_status[c] = \"vip\") => (\\E o \\in Order_Ids: "
        "(Order_partner[o] = c) /\\ (Order_status[o] = \"paid\"))",
        "Quantifier_1 == \\A c \\in Customer_Ids: (Customer_status[c] = \"vip\") => (\\A o \\in Order_Ids: "
        "(Order_partner[o] = c) => ~(Order_status[o] = \"paid\"))"},
       {}},
      {"a has-quantifier over the owner function",
       shop + "relate(Customer, Order, 1:N)\nwhen(Customer, status == vip).has(Order, status == paid)\n",
       {"Quantifier_0 == \\A c \\in Customer_Ids: (Customer_status[c] = \"vip\") => (\\E o \\in Order_Ids: "
        "(Order_owner[o] = c) /\\ (Order_status[o] = \"paid\"))"},
       {}},
      {"has and none of the related entity alone: some related row, and none at all",
       shop + "relate(Customer, Order, 1:N)\nwhen(Customer, status == vip).has(Order).none(Order)\n",
       {"Quantifier_0 == \\A c \\in Customer_Ids: (Customer_status[c] = \"vip\") => (\\E o \\in Order_Ids: "
        "Order_owner[o] = c)",
        "Quantifier_1 == \\A c \\in Customer_Ids: (Customer_status[c] = \"vip\") => (\\A o \\in Order_Ids: "
        "~(Order_owner[o] = c))"},
       {}},
  };
  // The cases share `shop`, but each is a model of its own: a relation one of them adds is not
  // there in the next, and CrossForbidden_0 and Quantifier_0 count anew.
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
}

// The lines of the action `name`, up to the blank line after it.
std::string action_text(const std::string& module, const std::string& name) {
  // The newline in front keeps "Both" from being found at the end of a longer name such as
  // "Run_Both". The " ==" and the newline after it keep out names that go on, as
  // "WalkIn_Appointment_full" does after "WalkIn", and definitions written on one line.
  const size_t start = module.find("\n" + name + " ==\n");
  // An action that is not there gives an empty text, so a comparison with the expected lines fails
  // and prints them, where reading on from an unfound position would give some other part of the
  // module.
  if (start == std::string::npos) return "";
  // Starts after the newline that was matched and ends before the blank line, so the text has
  // neither. The length is the end less `start + 1`. Should no blank line follow, the length comes
  // out larger than what is left, and substr stops at the end of the module.
  return module.substr(start + 1, module.find("\n\n", start + 1) - start - 1);
}

// A 1:1 adds no column: it stops no row from being made. Its first entity
// holds the partner, as an N:1's foreign key. A new row of either side
// takes a made row of the other side that has none, none only where there
// is none (an optional 1:1 may take none all the same), and rows of both
// sides that one run makes are partners; a run beyond the rows held takes
// a partner among them; with one row each, no partner guards a creation.
TEST(TlaExport, OneToOneStopsNoRow) {
  // Covers each way a row of a 1:1 is made: Book makes an appointment alone, Issue a bill alone,
  // and WalkIn both in one run. Cancel and Pay move the two statuses. No use case deletes a row,
  // so a partner once taken is kept.
  const std::string clinic =
      "entity Appointment \"A\" { id: Int @pk status: Enum(booked, cancelled) }\n"
      "entity Bill \"B\" { id: Int @pk status: Enum(open, paid) }\n"
      "usecase Book \"Bk\"\nusecase Issue \"I\"\nusecase WalkIn \"W\"\nusecase Cancel \"C\"\nevent Cancelled \"C\"\n"
      "creates(Book, Appointment)\ncreates(Issue, Bill)\ncreates(WalkIn, Appointment)\ncreates(WalkIn, Bill)\n"
      "raises(Cancel, Cancelled)\ntransitions(Appointment.status, Cancelled, booked -> cancelled)\n"
      "usecase Pay \"P\"\nevent Paid \"P\"\nraises(Pay, Paid)\ntransitions(Bill.status, Paid, open -> paid)\n";
  // This rule relates the two entities, and with it the module holds two rows of each. The last
  // part of the test puts a rule of one entity in its place to get the form with one row.
  const std::string rule = "when(Appointment, status == cancelled).none(Bill, status == open)\n";
  // Expected with the mandatory relation and not with the optional one: the warning is about the
  // word "mandatory", which the module cannot keep for a row that is made while no free row of the
  // other side exists. An optional relation promises nothing of the kind.
  const std::string made_either =
      "relate(Bill, Appointment, 1:1) is not optional, but a 1:1 adds no column: rows of Bill and Appointment that "
      "one run makes are partners, and a row made alone takes a made row of the other side that has no partner, or "
      "none where there is no such row, so `has`, `none` and `.along(...)` over the relation may find a row with no "
      "partner";
  // A pattern kept in a string, with the entity as {0} and the number of rows as {1}; fmt checks
  // its patterns when compiling, so each use has to pass it through fmt::runtime. It is used for
  // both entities, and the bills get one more clause after it.
  const std::string full =
      "usecase WalkIn makes a row of {0} in a run that changes more; where every row of {0} the module holds is "
      "made, it runs all the same (WalkIn_{0}_full) and makes a row the module does not hold: no row of {0} beyond "
      "the {1} it holds is checked";
  // The appointment the same run makes, or another made one, holds that a
  // bill beyond those held is its partner: the rule asks nothing of it.
  const std::string bill_beyond = fmt::format(fmt::runtime(full), "Bill", "two") +
                                  ", and `has` and `none` over Bill are not asked of a row of Appointment such a row "
                                  "belongs to";
  // The made appointments that no other bill holds. The partner function lives on Bill, so an
  // appointment is free if it is not among the values of that function. The new bill `b` is left
  // out of those values, since its own entry is what the step is about to write. The value 0 of
  // bills without a partner may be in the set that is taken away and changes nothing, as no
  // appointment has the id 0.
  const std::string free_appointments =
      "({a_2 \\in Appointment_Ids: Appointment_made[a_2]} \\ {Bill_partner[b_2]: b_2 \\in Bill_Ids \\ {b}})";
  // From the other side the question is simpler: a bill carries its own partner, so a free one is
  // made and has 0. The two sets are written differently for that reason, though the relation is
  // one to one.
  const std::string free_bills = "{b_2_2 \\in Bill_Ids: Bill_made[b_2_2] /\\ Bill_partner[b_2_2] = 0}";
  // Doubled braces are fmt's way to write a brace, so the result reads `IF S = {} THEN {0} ELSE
  // S`, with the set S in place of {0} and a literal {0} after THEN. That literal is the set
  // holding "no partner". A new row of a mandatory 1:1 thus goes without a partner just where none
  // is free, and the creation is not blocked by an empty choice.
  auto one_of = [](const std::string& rows) { return fmt::format("IF {0} = {{}} THEN {{0}} ELSE {0}", rows); };
  // A new bill writes its own entry of the function, with the chosen appointment or 0.
  const std::string issue_takes =
      fmt::format("    /\\ \\E v \\in {}: Bill_partner' = [Bill_partner EXCEPT ![b] = v]", one_of(free_appointments));
  // A new appointment has no entry of its own, so it is written into the entry of the bill `w`
  // that takes it. For w = 0 the function is kept as it is: 0 is no bill, and there is no entry to
  // change.
  const std::string book_is_taken = fmt::format(
      "    /\\ \\E w \\in {}: Bill_partner' = IF w = 0 THEN Bill_partner ELSE [Bill_partner EXCEPT ![w] = a]",
      one_of(free_bills));
  // Kept in a variable, because the whole text of one action is compared after the lines.
  const TlaExport two = export_text(clinic + "relate(Bill, Appointment, 1:1)\n" + rule);
  // Bill_partner starts as the function that gives 0, since Issue and WalkIn make the bills and
  // none exists at the start. WalkIn writes the appointment of its own run into the new bill's
  // entry without a choice. The lines show that the three ways exist; they do not show in which
  // action each stands.
  expect_case({"two rows each",
               "",
               {"  /\\ Bill_partner \\in [Bill_Ids -> {0}]", issue_takes, book_is_taken,
                "    /\\ Bill_partner' = [Bill_partner EXCEPT ![b] = a]"},
               {made_either, fmt::format(fmt::runtime(full), "Appointment", "two"), bill_beyond}},
              two);
  // Where every appointment is made, WalkIn still makes a bill, which takes
  // a made appointment that has none where there is one; the appointment
  // it makes beyond those held is no partner of a row held.
  EXPECT_EQ(action_text(two.module, "WalkIn_Appointment_full"),
            "WalkIn_Appointment_full ==\n"
            "  \\E b \\in Bill_Ids:\n"
            "    /\\ \\A a_2_3 \\in Appointment_Ids: Appointment_made[a_2_3]\n"
            "    /\\ ~Bill_made[b]\n"
            "    /\\ IF b = 1 THEN TRUE ELSE Bill_made[b - 1]\n"
            "    /\\ Bill_status' = [Bill_status EXCEPT ![b] = \"open\"]\n"
            "    /\\ Bill_made' = [Bill_made EXCEPT ![b] = TRUE]\n" +
                issue_takes +
                "\n"
                "    /\\ UNCHANGED <<Appointment_status, Appointment_made, Bill_beyond_of_Appointment>>")
      << two.module;
  // Optional: either new row may take none, also where one run makes both.
  const TlaExport optional = export_text(clinic + "relate(Bill, Appointment, 1:1).optional()\n" + rule);
  // Here 0 is joined to the free rows at all times and not only when there are none, so the choice
  // may be "no partner" though a free row exists. The step of WalkIn stays as it was. The warning
  // about rows without a partner is gone, and the two about runs beyond the rows held remain, as
  // they do not depend on the relation being optional.
  expect_case(
      {"two rows each, optional",
       "",
       {fmt::format("    /\\ \\E v \\in {} \\cup {{0}}: Bill_partner' = [Bill_partner EXCEPT ![b] = v]",
                    free_appointments),
        fmt::format("    /\\ \\E w \\in {} \\cup {{0}}: Bill_partner' = IF w = 0 THEN Bill_partner ELSE [Bill_partner "
                    "EXCEPT ![w] = a]",
                    free_bills),
        // One run that makes both ties them: partners, optional or not.
        "    /\\ Bill_partner' = [Bill_partner EXCEPT ![b] = a]"},
       {fmt::format(fmt::runtime(full), "Appointment", "two"), bill_beyond}},
      optional);
  // One row each: no partner guards a creation.
  const TlaExport one =
      export_text(clinic + "relate(Bill, Appointment, 1:1)\nforbidden(Appointment, status == cancelled)\n");
  // The whole action is compared, because what matters is what is missing: the one condition on
  // the present state is that no appointment is made. A guard that asked for a bill, or for none,
  // would show as a further line. There is no partner variable either, since one row of each
  // leaves nothing to choose.
  EXPECT_EQ(action_text(one.module, "Appointment_create_Book"),
            "Appointment_create_Book ==\n"
            "  /\\ ~Appointment_made\n"
            "  /\\ Appointment_status' = \"booked\"\n"
            "  /\\ Appointment_made' = TRUE\n"
            "  /\\ UNCHANGED <<Bill_status, Bill_made>>")
      << one.module;
}

// Deleting a row deletes the rows that belong to it through
// on_delete(cascade), and theirs in turn; a 1:1 reads as an N:1, its first
// entity's rows going with the second's. With one row of each, a member
// that may belong to no owner row (an optional relation) carries a flag
// saying whether it does, chosen as it is made (never true while no owner
// row is made) and, over a 1:1, as the owner row is made; the rows of a
// mandatory 1:1 are partners wherever both are made. An N:M relation's
// cascade deletes no row, and says so.
TEST(TlaExport, CascadesDeleteTheRowsThatBelong) {
  // Three entities in a line, with the customer there from the start and deleted by Remove, while
  // orders and lines are made by use cases. The rules are each of one entity, so the module holds
  // one row of each and the relations appear as flags. The relations are left to the cases, which
  // differ in nothing but which of the two are optional.
  const std::string chain =
      "entity Customer \"C\" { id: Int @pk }\nentity Order \"O\" { id: Int @pk status: Enum(open, done) }\n"
      "entity Line \"L\" { id: Int @pk status: Enum(open, done) }\n"
      "usecase Remove \"R\"\nusecase Place \"P\"\nusecase Add \"A\"\n"
      "deletes(Remove, Customer)\ncreates(Place, Order)\ncreates(Add, Line)\n"
      "forbidden(Order, status == done)\nforbidden(Line, status == done)\n";
  // Neither entity has a creator, so both rows are there from the start, and the mandatory 1:1 is
  // part of the text. Account has a Bool of its own because the case over two rows needs something
  // to ask of the partner.
  const std::string cards =
      "entity Account \"A\" { id: Int @pk open: Bool }\nentity Card \"C\" { id: Int @pk status: Enum(active, used) }\n"
      "usecase Close \"X\"\ndeletes(Close, Account)\nrelate(Card, Account, 1:1).on_delete(cascade)\n";
  // Here the card is made later and the account exists from the start, so the partner is settled
  // by the step that makes the card.
  const std::string issued =
      "entity Account \"A\" { id: Int @pk }\nentity Card \"C\" { id: Int @pk status: Enum(active, used) }\n"
      "usecase Close \"X\"\nusecase Issue \"I\"\ndeletes(Close, Account)\ncreates(Issue, Card)\n"
      "forbidden(Card, status == used)\n";
  // The reverse of `issued`: the card is there from the start and the account is made later, so it
  // is the step that makes the account which settles the partner.
  const std::string opened =
      "entity Account \"A\" { id: Int @pk }\nentity Card \"C\" { id: Int @pk status: Enum(active, used) }\n"
      "usecase Close \"X\"\nusecase Open \"O\"\ndeletes(Close, Account)\ncreates(Open, Account)\n"
      "forbidden(Card, status == used)\n";
  // One text for three uses below. It names the sides in the order of the relation, and it does
  // not depend on which of them a use case deletes.
  const std::string deletes_no_row =
      "the on_delete(cascade) of the N:M relation between Tag and Card deletes no row: neither side belongs to a row "
      "of the other; a deleted row of Tag or Card is only taken out of the rows related to it";
  // The choice `Order_of_Customer' \in {FALSE, Customer_made}` does two things at once: with a
  // customer made it is {FALSE, TRUE}, a free choice, and with none it is {FALSE}, so the flag
  // cannot claim an owner that is not there. When the customer goes, an order with the flag set
  // goes back to its unmade form: not made, status "open", flag false. A mandatory member needs no
  // condition; `Order_made' = FALSE` is also right for an order that was not made.
  const ExportCase cases[] = {
      {"one row each: an optional member goes where its flag says it belongs to the owner row",
       chain + "relate(Order, Customer, N:1).optional().on_delete(cascade)\n",
       {"  /\\ Order_of_Customer \\in BOOLEAN", "  /\\ Order_of_Customer = FALSE",
        "  /\\ Order_of_Customer' \\in {FALSE, Customer_made}",
        "  /\\ Order_status' = IF Order_of_Customer THEN \"open\" ELSE Order_status",
        "  /\\ Order_made' = IF Order_of_Customer THEN FALSE ELSE Order_made", "  /\\ Order_of_Customer' = FALSE"},
       {}},
      {"one there from the start may belong to it or not",
       "entity Customer \"C\" { id: Int @pk }\nentity Order \"O\" { id: Int @pk status: Enum(open, done) }\n"
       "usecase Remove \"R\"\ndeletes(Remove, Customer)\nforbidden(Order, status == done)\n"
       "relate(Order, Customer, N:1).optional().on_delete(cascade)\n",
       {"  /\\ Order_of_Customer \\in BOOLEAN", "  /\\ Order_made' = IF Order_of_Customer THEN FALSE ELSE Order_made"},
       {}},
      {"a member that must belong goes always, and one level down goes where its owner goes",
       chain + "relate(Order, Customer, N:1).on_delete(cascade)\nrelate(Line, Order, N:1).optional().on_delete(cascade)\n",
       {"  /\\ Order_made' = FALSE", "  /\\ Line_made' = IF Line_of_Order THEN FALSE ELSE Line_made",
        "  /\\ Line_of_Order' = FALSE", "  /\\ Line_of_Order' \\in {FALSE, Order_made}"},
       {}},
      {"two optional levels: a line goes where it belongs to its order and that order goes",
       chain + "relate(Order, Customer, N:1).optional().on_delete(cascade)\n"
               "relate(Line, Order, N:1).optional().on_delete(cascade)\n",
       {"  /\\ Line_made' = IF Order_of_Customer /\\ Line_of_Order THEN FALSE ELSE Line_made"},
       {}},
      {"under an optional member, one that must belong to it goes where the optional one goes",
       chain + "relate(Line, Order, N:1).on_delete(cascade)\nrelate(Order, Customer, N:1).optional().on_delete(cascade)\n",
       {"  /\\ Line_made' = IF Order_of_Customer THEN FALSE ELSE Line_made",
        "  /\\ Order_made' = IF Order_of_Customer THEN FALSE ELSE Order_made"},
       {}},
      {"a mandatory 1:1 member that is made takes the owner row where it is made: it goes with it always",
       issued + "relate(Card, Account, 1:1).on_delete(cascade)\n",
       {"  /\\ Card_made' = FALSE"},
       {}},
      {"an optional one may take the owner row where it is made, or none",
       issued + "relate(Card, Account, 1:1).optional().on_delete(cascade)\n",
       {"  /\\ Card_of_Account = FALSE", "  /\\ Card_of_Account' \\in {FALSE, Account_made}",
        "  /\\ Card_made' = IF Card_of_Account THEN FALSE ELSE Card_made"},
       {}},
      {"a mandatory 1:1 member there from the start has no partner where owner rows are made later; a new one "
       "takes it",
       opened + "relate(Card, Account, 1:1).on_delete(cascade)\n",
       {"  /\\ Card_made' = FALSE"},
       {}},
      {"an optional one may take it or not",
       opened + "relate(Card, Account, 1:1).optional().on_delete(cascade)\n",
       {"  /\\ Card_of_Account = FALSE", "  /\\ Card_of_Account' \\in {FALSE, Card_made}",
        "  /\\ Card_made' = IF Card_of_Account THEN FALSE ELSE Card_made"},
       {}},
      {"two rows each: a 1:1 member goes with its partner, and one there from the start has one",
       cards + "when(Card, status == active).has(Account, open == true)\n",
       {"  /\\ Card_partner \\in [Card_Ids -> Account_Ids \\cup {0}]", "  /\\ Card_partner \\in [Card_Ids -> Account_Ids]",
        "    /\\ Card_made' = [c_2_3 \\in Card_Ids |-> IF Card_partner[c_2_3] = a THEN FALSE ELSE Card_made[c_2_3]]"},
       {}},
      {"an N:M relation's cascade deletes no row",
       cards + "entity Tag \"T\" { id: Int @pk on: Bool }\nusecase Drop \"D\"\ndeletes(Drop, Tag)\n"
               "relate(Tag, Card, N:M).on_delete(cascade)\nwhen(Card, status == active).has(Tag, on == true)\n",
       {"    /\\ Card_related' = [c_2_6 \\in Card_Ids |-> Card_related[c_2_6] \\ {t}]"},
       {deletes_no_row}},
  };
  // The export is kept here, and not passed straight on as in the other tests, because the loop
  // reads the module a second time below.
  for (const ExportCase& c : cases) {
    const TlaExport out = export_text(c.model);
    expect_case(c, out);
    // A mandatory 1:1 needs no flag: its rows are partners wherever both are made.
    if (c.model.find("1:1).on_delete") != std::string::npos) {
      // The text "1:1).on_delete" is found for mandatory relations alone: an optional one has
      // `.optional()` between the two parts. The condition covers the cases with two rows as well,
      // where the partner function does the work of the flag. What is looked for is the name
      // itself, so a flag that was declared and not used would fail too.
      EXPECT_EQ(out.module.find("Card_of_Account"), std::string::npos) << c.name << "\n" << out.module;
    }
  }
  // An N:M cascade says that it deletes no row where the rows of either
  // side alone may be deleted.
  const std::string tags = "entity Card \"C\" { id: Int @pk status: Enum(active, used) }\n"
                           "entity Tag \"T\" { id: Int @pk on: Bool }\nusecase Drop \"D\"\n"
                           "relate(Tag, Card, N:M).on_delete(cascade)\n"
                           "when(Card, status == active).has(Tag, on == true)\n";
  // Tries the deletion from both sides, since the relation is written Tag first and could be
  // handled in one direction only. Comparing the whole list shows that the warning comes once and
  // alone. `tags` by itself deletes nothing.
  for (const char* deleted : {"Tag", "Card"})
    EXPECT_EQ(export_text(tags + fmt::format("deletes(Drop, {})\n", deleted)).warnings,
              std::vector<std::string>{deletes_no_row})
        << deleted;
  // One run that makes an account and a card, or makes an account and
  // deletes the card: the two rows one run makes are partners, of an
  // optional 1:1 too; the card's deletion stands for the account's choice.
  const std::string both =
      "entity Account \"A\" { id: Int @pk }\nentity Card \"C\" { id: Int @pk status: Enum(active, used) }\n"
      "usecase Close \"X\"\nusecase Both \"B\"\nusecase Swap \"S\"\ndeletes(Close, Account)\n"
      "creates(Both, Account)\ncreates(Both, Card)\ndeletes(Swap, Card)\ncreates(Swap, Account)\n"
      "forbidden(Card, status == used)\n";
  // `both` has one run that makes the two rows and one that makes an account while it deletes the
  // card. The mandatory form comes first: its partners follow from the made flags, with no flag of
  // their own.
  const TlaExport mandatory = export_text(both + "relate(Card, Account, 1:1).on_delete(cascade)\n");
  // The card goes with the account without a condition: were both made, they were partners. Its
  // status returns to "active", the value it starts with, so that an unmade row has one form and
  // does not multiply the states.
  EXPECT_EQ(action_text(mandatory.module, "Account_delete_Close"),
            "Account_delete_Close ==\n"
            "  /\\ Account_made\n"
            "  /\\ Account_made' = FALSE\n"
            "  /\\ Card_status' = \"active\"\n"
            "  /\\ Card_made' = FALSE\n"
            "  /\\ UNCHANGED Card_beyond")
      << mandatory.module;
  // The same use cases with an optional relation, which brings the flag Card_of_Account; the two
  // actions compared next are those in which the flag is not a free choice.
  const TlaExport one = export_text(both + "relate(Card, Account, 1:1).optional().on_delete(cascade)\n");
  // Made one by one, a card could take the account or not. Rows of one run belong together, so the
  // flag is set to TRUE outright and not chosen from a set.
  EXPECT_EQ(action_text(one.module, "Both"),
            "Both ==\n"
            "  /\\ ~Account_made\n"
            "  /\\ Account_made' = TRUE\n"
            "  /\\ ~Card_made\n"
            "  /\\ Card_status' = \"active\"\n"
            "  /\\ Card_made' = TRUE\n"
            "  /\\ Card_of_Account' = TRUE\n"
            "  /\\ UNCHANGED Card_beyond")
      << one.module;
  // Making the account would by itself let it take the card or none. The run deletes the card,
  // though, and a card that is gone belongs to nobody, so the flag ends FALSE. Two conjuncts that
  // both set the flag would have to agree; the action has just the one from the deletion.
  EXPECT_EQ(action_text(one.module, "Swap"),
            "Swap ==\n"
            "  /\\ ~Account_made\n"
            "  /\\ Account_made' = TRUE\n"
            "  /\\ Card_made\n"
            "  /\\ Card_status' = \"active\"\n"
            "  /\\ Card_made' = FALSE\n"
            "  /\\ Card_of_Account' = FALSE\n"
            "  /\\ UNCHANGED Card_beyond")
      << one.module;
  // The first entity's rows go with the second's, never the other way.
  const TlaExport dropped =
      export_text(issued + "usecase Drop \"D\"\ndeletes(Drop, Card)\nrelate(Card, Account, 1:1).on_delete(cascade)\n");
  // The relation is written Card first, so the card is the member and the account its owner.
  // `UNCHANGED Account_made` is the line that matters: deleting the member must not reach the
  // owner.
  EXPECT_EQ(action_text(dropped.module, "Card_delete_Drop"),
            "Card_delete_Drop ==\n"
            "  /\\ Card_made\n"
            "  /\\ Card_status' = \"active\"\n"
            "  /\\ Card_made' = FALSE\n"
            "  /\\ UNCHANGED Account_made")
      << dropped.module;
  // The comparisons above look at single actions, so a refusal elsewhere in either module would go
  // unseen; this rules out fatal warnings in both and leaves harmless ones unpinned.
  for (const TlaExport* out : {&mandatory, &one})
    for (const std::string& warning : out->warnings) EXPECT_FALSE(is_fatal_tla_warning(warning)) << warning;
}

// What the module lets happen holds what the state analysis's reading of
// the same statements allows, and what a plain reading allows besides,
// where the two differ: a warning names each such place.
TEST(TlaExport, StepsAsTheStateAnalysisReadsThem) {
  // The order of a set shows where its values come from. For the first conflict it is {TRUE,
  // FALSE}: Checkout's effect comes before the event's, although the event's is written first. For
  // Archive it is {FALSE, TRUE}, the order of its two effects. When two raisers differ in their
  // effects the transition is split, and the `_by_` names say whose step it is; one action for
  // both would have let Checkout leave `done` false, which no reading of the model allows.
  const ExportCase cases[] = {
      {"raisers whose effects differ take the transition each in a step of its own",
       kOrder + "usecase Cash \"K\"\nraises(Checkout, Pay)\nraises(Cash, Pay)\n"
                "transitions(Order.status, Pay, new -> paid)\nsets(Checkout, Order, done == true)\n"
                "sets(Cash, Order, done == false)\n",
       {"\\* Pay: new -> paid (raised by Checkout)", "Order_Pay_new_to_paid_by_Checkout ==",
        "Order_Pay_new_to_paid_by_Cash ==", "  /\\ Order_done' = TRUE", "  /\\ Order_done' = FALSE"},
       {}},
      {"one raiser's conflicting effects: either value, since readers differ on which one wins",
       kOrder + "raises(Checkout, Pay)\ntransitions(Order.status, Pay, new -> paid)\n"
                "sets(Pay, Order, done == false)\nsets(Checkout, Order, done == true)\n",
       {"  /\\ Order_done' \\in {TRUE, FALSE}", "  /\\ UNCHANGED Order_flag"},
       {"Order: Order_Pay_new_to_paid lets Order.done take any of {TRUE, FALSE}: the model sets it to each of them "
        "in one step"}},
      {"with transitions, a use case that raises none of their events changes the entity in an action of its own, "
       "the status too; of two values of a column either",
       kOrder + "usecase Archive \"A\"\nraises(Checkout, Pay)\ntransitions(Order.status, Pay, new -> paid)\n"
                "updates(Archive, Order)\nsets(Archive, Order, flag == false)\nsets(Archive, Order, flag == true)\n"
                "sets(Archive, Order, status == paid)\n",
       {"\\* sets via usecase Archive", "Order_uc_Archive ==", "  /\\ Order_flag' \\in {FALSE, TRUE}",
        "  /\\ Order_status' = \"paid\"", "  /\\ UNCHANGED Order_done", "  \\/ Order_uc_Archive"},
       {"Order: Order_uc_Archive lets Order.flag take any of {FALSE, TRUE}: the model sets it to each of them in one "
        "step",
        "Order: usecase Archive sets status beside its transitions; the module lets it do so from any status"}},
      {"a lifecycle column that is no Enum is a variable like any other, and nothing falls back to pending",
       "entity Flag \"F\" { id: Int @pk on: Bool }\nusecase Set \"S\"\nupdates(Set, Flag)\nsets(Set, Flag, on == true)\n"
       "forbidden(Flag, on == true)\n",
       {"VARIABLES Flag_on", "  /\\ Flag_on = FALSE", "Flag_uc_Set ==", "Forbidden_Flag_0 == ~(Flag_on = TRUE)"},
       {}},
      {"a use case an event triggers runs wherever it can, where states guards it: a warning names it",
       kOrder + "usecase Archive \"A\"\nraises(Checkout, Pay)\ntransitions(Order.status, Pay, new -> paid)\n"
                "triggers(Pay, Archive)\nupdates(Archive, Order)\nsets(Archive, Order, flag == true)\n",
       {"Order_uc_Archive ==", "  /\\ Order_flag' = TRUE"},
       {"event Pay triggers usecase Archive: `states` lets it run only where what Pay leaves holds, the module "
        "wherever it can run; a counterexample may run it elsewhere"}},
      {"an event moving two entities moves them in one step of its raiser",
       kOrder + "entity Bill \"B\" { status: Enum(open, paid) }\nraises(Checkout, Pay)\n"
                "transitions(Order.status, Pay, new -> paid)\n"
                "transitions(Bill.status, Pay, open -> paid)\n",
       {"\\* usecase Checkout: one run, every change it makes at once", "Checkout ==", "  /\\ Bill_status = \"open\"",
        "  /\\ Bill_status' = \"paid\"", "  /\\ Order_status = \"new\"", "  /\\ Order_status' = \"paid\"",
        "  /\\ UNCHANGED <<Order_done, Order_flag>>", "  \\/ Checkout"},
       {"usecase Checkout moves Bill and Order in one run; where no row of Bill or Order can take its transitions, "
        "the model leaves open whether it runs: the module lets it run and change the rest (Checkout_partly), and "
        "weak fairness never forces such a run"}},
  };
  // The warnings are the point of these cases as much as the lines are: where the module lets more
  // happen than `states` does, the case lists the sentence that says so.
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
}

// A use case that updates or deletes rows the model may leave without any
// runs only on such a row: weak fairness forces its step where every way
// through it needs one (joined ways, a row deleted or kept). Where the step
// does not work on such a row, it asks for a made one: under fairness the
// module holds the made flags of every entity such a step needs. Where the
// module holds none (no property asks of runs), the step may run without
// one, and a warning names each such use case.
TEST(TlaExport, RunsThatNeedARowAreForcedOnlyWhereTheyTakeOne) {
  // The property is an `eventually`, which TLC checks under weak fairness, so whether the run of
  // Finish is forced decides whether it can hold. Finish moves the job, and the cases add a second
  // entity whose row the run needs as well.
  const std::string job =
      "entity Job \"J\" { id: Int @pk status: Enum(todo, finished) }\nusecase Finish \"F\"\nevent Finished \"F\"\n"
      "raises(Finish, Finished)\ntransitions(Job.status, Finished, todo -> finished)\n"
      "property JobDone eventually(Job.status == finished)\n";
  // Expected where the added entity is one Finish can delete or move: the run may then find the
  // job unable to move while the other row can still change. It names Job alone, as that is the
  // entity whose transition may be out of reach.
  const std::string moved = "usecase Finish moves Job in one run; where no row of Job can take its transitions, the "
                            "model leaves open whether it runs: the module lets it run and change the rest "
                            "(Finish_partly), and weak fairness never forces such a run";
  // Removing the customer takes its orders along, so Finish, which updates an order, may find none
  // although no use case deletes orders directly. The text speaks of Order before a case declares
  // it; the order of the statements in a model does not matter.
  const std::string cascade = "entity Customer \"C\" { id: Int @pk }\nusecase Remove \"R\"\n"
                              "relate(Order, Customer, N:1).on_delete(cascade)\ndeletes(Remove, Customer)\n"
                              "updates(Finish, Order)\n";
  // A type of its own and not ExportCase: what is asked is a yes or no about the fairness of one
  // use case, which may be written in several ways, and not the presence of fixed lines.
  struct Case {
    const char* name;
    std::string model;
    // Whether weak fairness covers a run of Finish that has the row it needs. It is false in the
    // case whose module does not hold the made flags it would take to tell.
    bool forced;
    std::vector<std::string> warnings;
  };
  // In the first two cases there are two ways through the second row, deleting or keeping it, or
  // leaving from either of two states. Both ways need a made row, so the step as a whole needs one
  // and may be forced. In the last case the property is an `always`, which asks nothing of runs;
  // the module then holds no rows of Order, the step may run without one, and a warning says so.
  const Case cases[] = {
      {"a row deleted or kept: both ways need it",
       job + "entity Item \"I\" { id: Int @pk status: Enum(open, shut) }\nusecase Make \"M\"\n"
             "creates(Make, Item)\ndeletes(Finish, Item)\nupdates(Finish, Item)\n",
       true,
       {moved}},
      {"a row moved from either of two states: both ways need it",
       job + "entity Item \"I\" { id: Int @pk status: Enum(open, paused, shut) }\nusecase Make \"M\"\n"
             "event Shut \"S\"\ncreates(Make, Item)\nupdates(Finish, Item)\nraises(Finish, Shut)\n"
             "transitions(Item.status, Shut, open -> shut)\ntransitions(Item.status, Shut, paused -> shut)\n"
             "usecase Pause \"P\"\nevent Paused \"P\"\nraises(Pause, Paused)\n"
             "transitions(Item.status, Paused, open -> paused)\n",
       true,
       {moved}},
      {"rows only a cascade deletes, which no rule reads: their made flags are held, and the step asks for one",
       job + cascade + "entity Order \"O\" { id: Int @pk note: String }\n",
       true,
       {}},
      {"rows only a cascade deletes, held, the step on other rows: it asks for one",
       job + cascade + "entity Order \"O\" { id: Int @pk status: Enum(open, shipped) }\nusecase Ship \"S\"\n"
                       "event Shipped \"S\"\nraises(Ship, Shipped)\n"
                       "transitions(Order.status, Shipped, open -> shipped)\n",
       true,
       {}},
      {"rows of an entity the module does not hold, where no property asks of runs",
       "entity Job \"J\" { id: Int @pk status: Enum(todo, finished) }\nusecase Finish \"F\"\n"
       "event Finished \"F\"\nraises(Finish, Finished)\ntransitions(Job.status, Finished, todo -> finished)\n"
       "property JobDone always(Job.status == todo or Job.status == finished)\n"
       "entity Order \"O\" { id: Int @pk }\nusecase Remove \"R\"\ndeletes(Remove, Order)\nupdates(Finish, Order)\n",
       false,
       {"usecase Finish updates or deletes Order, of which a use case may leave no row; the module lets it run "
        "without one, and weak fairness never forces it"}},
  };
  // The failure messages print the module, because a wrong answer here can come from the
  // definition or from the formula that uses it.
  for (const Case& c : cases) {
    // Starts at the newline before the name, so a longer name that ends in the same letters is not
    // taken for it. Where the whole step is forced there is no such definition, and the position
    // is npos.
    const TlaExport out = export_text(c.model);
    // Finish's step is forced whole, or the part of it that holds the
    // action Finish.
    const size_t fair = out.module.find("\nRun_Finish_forced ==");
    // Takes the definition up to the blank line after it and puts a newline at its end. Without
    // that newline its last line would have no end, and the search for a disjunct followed by a
    // newline would miss Finish when it is the last one.
    const std::string forced =
        fair == std::string::npos ? "" : out.module.substr(fair, out.module.find("\n\n", fair + 1) - fair) + "\n";
    // Three ways to say that Finish is forced: weak fairness over its whole run, Finish as one of
    // several parts of the forced definition, or as its only part. The newline after the name is
    // needed in the last two, since Finish_partly begins with the same letters and is the very
    // form that must not count.
    EXPECT_EQ(out.module.find("WF_vars(Run_Finish)") != std::string::npos ||
                  forced.find("\n  \\/ Finish\n") != std::string::npos || forced.find("== Finish\n") != std::string::npos,
              c.forced)
        << c.name << "\n" << out.module;
    // The empty lists matter here: in the two cascade cases the step asks for a made order, so
    // nothing is left open and no warning may say otherwise.
    EXPECT_EQ(out.warnings, c.warnings) << c.name;
  }
}

// A use case that deletes a row of an entity and makes one is one step: the
// new row takes the slot of the one deleted, made as its creator makes it,
// and the relations to the deleted row are cleared in the same step; where
// it can delete no row, it makes its row in a step weak fairness never
// forces. A property over runs tells the new row from the one deleted there
// by a flag the step flips.
TEST(TlaExport, ARunThatDeletesAndMakesRowsOfOneEntity) {
  // Replace both deletes and creates a customer; Join creates one alone, so a customer can also
  // come to be without a deletion. Replace is declared last and its two statements stand apart,
  // which does not keep them from being read as one run.
  const std::string shop =
      "entity Customer \"C\" { id: Int @pk status: Enum(new, vip) }\nentity Order \"O\" { id: Int @pk status: "
      "Enum(open, paid) }\nusecase Join \"J\"\nusecase Replace \"R\"\ncreates(Join, Customer)\n"
      "deletes(Replace, Customer)\ncreates(Replace, Customer)\n";
  // The warning is the same for Customer and Door, and names its entity in four places, one of
  // them inside the name of the action it tells of.
  auto replace_alone = [](std::string_view entity) {
    return fmt::format("usecase Replace deletes a row of {0} and makes one in one run; where it can delete no row of "
                       "{0}, the model leaves open whether it runs: the module lets it make its row and change the "
                       "rest (Replace_{0}_none_deleted), and weak fairness never forces such a run",
                       entity);
  };
  // The relation and the rule across it give the module two rows of each entity, which is what
  // lets the test see how the orders of the old customer are treated.
  const TlaExport multi = export_text(shop + "relate(Order, Customer, N:1)\n"
                                             "when(Order, status == open).has(Customer, status == new)\n");
  // Customer_made[c] is true before the step and true after it: the row is made again in place,
  // with the status a new one gets. An order of the old customer must not pass to the new one that
  // now has its number, so the owner is set to 0 for the orders that had `c`. The form that
  // deletes nothing asks that no customer be made at all; with one made, the run would have a row
  // to delete and would be Replace itself.
  expect_case({"in the slot of the row it deletes, with the relations to that row cleared",
               "",
               {"\\* usecase Replace: one run, every change it makes at once", "Replace ==",
                "  \\E c \\in Customer_Ids:", "    /\\ Customer_made[c]",
                "    /\\ Customer_status' = [Customer_status EXCEPT ![c] = \"new\"]",
                "    /\\ Customer_made' = [Customer_made EXCEPT ![c] = TRUE]",
                "    /\\ Order_owner' = [o_2 \\in Order_Ids |-> IF Order_owner[o_2] = c THEN 0 ELSE Order_owner[o_2]]",
                "Replace_Customer_none_deleted ==", "    /\\ ~Customer_made[c]",
                "    /\\ \\A c_2_2 \\in Customer_Ids: ~(Customer_made[c_2_2])"},
               {replace_alone("Customer")}},
              multi);
  // The flag is a further variable and doubles the states, so it is held for properties over runs
  // alone; this model has none, and the name must not appear.
  EXPECT_EQ(multi.module.find("Customer_renewed"), std::string::npos) << "no property over runs\n" << multi.module;
  // A creation apart from the deletion would let a run of Replace add a customer and keep the old
  // one.
  EXPECT_EQ(multi.module.find("Customer_create_Replace"), std::string::npos) << multi.module;
  // Nor may the deletion stand alone, or a state between the two halves could be seen in which the
  // customer is gone and the new one not yet there.
  EXPECT_EQ(multi.module.find("Customer_delete_Replace"), std::string::npos) << multi.module;
  // Its slot is free for the new row: no run of it makes a row beyond those
  // held, also where it changes more.
  const TlaExport more = export_text(shop + "event Paid \"P\"\nraises(Replace, Paid)\n"
                                            "transitions(Order.status, Paid, open -> paid)\nrelate(Order, Customer, N:1)\n"
                                            "when(Order, status == open).has(Customer, status == new)\n");
  // Finds the definition by its own line, so that the absence checked next is of a module that
  // does hold the step. Raising Paid makes this a run that changes more than customers, the kind
  // that elsewhere gets a `_full` form.
  EXPECT_NE(more.module.find("\nReplace ==\n"), std::string::npos) << more.module;
  // A run that is blocked by a full table needs a form that makes its row outside it. Replace
  // empties the slot it fills, and Join does nothing but create, so no action here is of that
  // kind.
  EXPECT_EQ(more.module.find("_full"), std::string::npos) << more.module;

  // A single entity, hence one row, and a `leads_to` that a door starts to wait for as soon as it
  // is closed. Replace can meet a closed door that is still waiting, which is the case the flag
  // exists for.
  const TlaExport watched = export_text(
      "entity Door \"D\" { id: Int @pk status: Enum(closed, open) }\nusecase Install \"I\"\nusecase Open \"O\"\n"
      "usecase Replace \"R\"\nevent Opened \"O\"\ncreates(Install, Door)\nraises(Open, Opened)\n"
      "transitions(Door.status, Opened, closed -> open)\ndeletes(Replace, Door)\ncreates(Replace, Door)\n"
      "property Opens leads_to(Door.status == closed, Door.status == open)\n");
  // Replacing a closed door gives a closed, made door: without the flag the state would be the
  // same, and no step could be seen. The flip makes `Door_renewed' # Door_renewed` true of that
  // step alone. The old door's waiting is then dropped, and the new one waits because it is
  // closed. Opens_kept_renewed uses ENABLED, so the property already breaks in a state where a
  // waiting door could be replaced. Steps that renew nothing keep the flag, as the UNCHANGED line
  // shows.
  expect_case({"a property over runs: a step that renews a row flips the flag, the new row waits afresh, and no "
               "row is renewed while it waits",
               "",
               {"VARIABLES Door_status, Door_made, Opens_waiting, Door_renewed", "  /\\ Door_renewed = FALSE",
                "  /\\ Door_renewed' = ~Door_renewed", "  /\\ UNCHANGED <<Door_made, Door_renewed>>",
                "Opens_waiting_next_Replace == Opens_waiting' = ((Door_made /\\ ~(Door_status = \"open\"))' /\\ "
                "((Opens_waiting /\\ ~(Door_renewed' # Door_renewed)) \\/ (Door_status = \"closed\")'))",
                "  /\\ Opens_waiting_next_Replace",
                "Opens_kept_renewed == Opens_waiting => ~ENABLED(Replace /\\ Door_renewed' # Door_renewed)",
                "Opens_kept == [][Opens_waiting => (Door_made)']_vars /\\ []Opens_kept_renewed"},
               {replace_alone("Door")}},
              watched);
  // The rule `has(Frame)` is here to bring in a second entity, and with it two rows of each. No
  // relation joins the two, which costs a warning but keeps relations out of the formulas
  // compared.
  const TlaExport watched_rows = export_text(
      "entity Door \"D\" { id: Int @pk status: Enum(closed, open) }\nentity Frame \"F\" { id: Int @pk status: "
      "Enum(fitted, loose) }\nusecase Install \"I\"\nusecase Open \"O\"\nusecase Replace \"R\"\nevent Opened \"O\"\n"
      "creates(Install, Door)\nraises(Open, Opened)\ntransitions(Door.status, Opened, closed -> open)\n"
      "deletes(Replace, Door)\ncreates(Replace, Door)\nwhen(Door, status == open).has(Frame)\n"
      "property Opens leads_to(Door.status == closed, Door.status == open)\n");
  // There is one flag for all doors, so a flip alone does not say which door was renewed. The step
  // passes the slot it works on as `d_renewed`, and the waiting of other doors is carried over:
  // for them `d = d_renewed` is false. In Opens_kept_renewed the action's conjuncts are written
  // out for the bound `d`, since the action Replace picks its row itself and could not be asked
  // about a given one.
  expect_case({"with two rows each, of the row in the slot the step renews",
               "",
               {"Opens_waiting_next_Replace(d_renewed) == Opens_waiting' = [d \\in Door_Ids |-> (Door_made[d] /\\ "
                "~(Door_status[d] = \"open\"))' /\\ ((Opens_waiting[d] /\\ ~((d = d_renewed /\\ Door_renewed' # "
                "Door_renewed))) \\/ (Door_status[d] = \"closed\")')]",
                "Opens_kept_renewed == \\A d \\in Door_Ids: Opens_waiting[d] => ~ENABLED((Door_made[d]) /\\ "
                "(Door_status' = [Door_status EXCEPT ![d] = \"closed\"]) /\\ (Door_made' = [Door_made EXCEPT ![d] = "
                "TRUE]) /\\ (Door_renewed' = ~Door_renewed) /\\ (Door_renewed' # Door_renewed))"},
               {replace_alone("Door"),
                "has(Frame) from Door: quantifier on Door/Frame: no relate N:1/1:N link; quantifying independently: no "
                "relation joins Door and Frame, so the rule is met by every row of Frame, related or not\n  hint: "
                "relate Door and Frame"}},
              watched_rows);
}

// Where the model leaves a step's outcome open, or two readers of it
// differ, the module allows every outcome and a warning names the place:
// a counterexample may be spurious, an OK is never false.
TEST(TlaExport, WhatTheModelLeavesOpenTakesAnyValue) {
  // Both nullable columns have a default, so neither is null unless an effect makes it so, and
  // each case shows what one added effect does to the way the column is held. Make creates nothing
  // until a case says so. The rule `amount >= 0` brings -1 into the range, a value that breaks it.
  const std::string order =
      "entity Order \"O\" { id: Int @pk status: Enum(draft, placed) amount: Int @null @default(1) "
      "flag: Bool @null @default(false) }\nusecase Clear \"C\"\nusecase Make \"M\"\nevent Placed \"P\"\nraises(Clear, Placed)\n"
      "transitions(Order.status, Placed, draft -> placed)\nrequired(Order, amount >= 0)\n";
  // Null has to lie outside the range: -1 is in it for the rule, so Null is -2. In the second case
  // the flag is held as a BOOLEAN, since nothing empties it; "present" is no value of that type
  // and is true of both truth values, so the row may start with either. Once an effect empties the
  // flag, it is held as one of three strings instead, and the plain TRUE and FALSE are gone from
  // its domain.
  const ExportCase cases[] = {
      {"null is a value of a nullable integer, a number below IntRange, which an order does not hold of",
       order + "sets(Clear, Order, amount == null)\n",
       {"IntRange == (0..5) \\cup {-1}", "Null == -2  \\* null of a nullable integer or date: no number of IntRange",
        "  /\\ Order_amount \\in IntRange \\cup {Null}", "  /\\ Order_amount' = Null",
        "Required_Order_0 == (Order_amount # Null /\\ Order_amount >= 0)"},
       {}},
      {"a creator's value the variable cannot hold: any value to start with",
       order + "creates(Make, Order)\nsets(Make, Order, flag == present)\n",
       {"  /\\ Order_flag' \\in {TRUE, FALSE}"},
       {"Order: sets effect flag == \"present\" lets Order.flag take any value of BOOLEAN, since it cannot hold "
        "that value"}},
      {"a nullable Bool an effect empties holds null beside its truth values",
       order + "creates(Make, Order)\nsets(Make, Order, flag == null)\n",
       {"  /\\ Order_flag \\in {\"null\", \"false\", \"true\"}", "  /\\ Order_flag' = \"null\""},
       {}},
      {"a creator that sets a column twice: either value to start with",
       order + "creates(Make, Order)\nsets(Make, Order, flag == true)\nsets(Make, Order, flag == false)\n",
       {"  /\\ Order_flag' \\in {TRUE, FALSE}"},
       {"Order: Order.flag may start as any of {TRUE, FALSE}: Make sets it to each of them"}},
      {"a creator that sets the status: the entity starts there",
       order + "creates(Make, Order)\nsets(Make, Order, status == placed)\n",
       {"Order_create_Make ==", "  /\\ Order_status' = \"placed\""},
       {}},
      {"a raiser that sets the status too: the transition, and a step of its own from where its transitions start",
       order + "sets(Clear, Order, status == draft)\n",
       {"Order_Placed_draft_to_placed ==", "Order_uc_Clear ==", "  /\\ Order_status \\in {\"draft\"}",
        "  /\\ Order_status' = \"draft\""},
       {"Order: usecase Clear sets status beside its transitions; the module lets it do so from each status its "
        "transitions start from"}},
      {"two values in the multi-instance form",
       order + "sets(Clear, Order, flag == true)\nsets(Clear, Order, flag == false)\n"
               "forbidden(Order, Order, Order.flag == true, Order.status == placed)\n",
       {"    /\\ \\E v \\in {TRUE, FALSE}: Order_flag' = [Order_flag EXCEPT ![o] = v]"},
       {"Order: Order_Placed_draft_to_placed lets Order.flag take any of {TRUE, FALSE}: the model sets it to each of "
        "them in one step"}},
  };
  // Most of these cases expect a warning; the ones that expect none are those in which the module
  // holds exactly what the model says, so a warning there would be a false alarm.
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
}

// `present` beside a comparison the same step drives is no value of its
// own: the step gives the column a value, never null, for which the
// comparison comes out as driven, on an update and on a creation, in the
// one-row and the two-row form; the range counts the column as never null.
// A value given outright beside the comparison may win instead, and a
// warning says so.
TEST(TlaExport, PresentBesideADrivenComparison) {
  // A date that starts null and that Close may set, on a transition that Close raises. Open is a
  // creator only in the case that says so; the same effects can then be compared on an update and
  // on a creation.
  const std::string ticket =
      "entity Ticket \"T\" { id: Int @pk status: Enum(open, closed) closed_on: Date @null }\nusecase Close \"C\"\n"
      "usecase Open \"O\"\nevent Closed \"D\"\nraises(Close, Closed)\nupdates(Close, Ticket)\n"
      "transitions(Ticket.status, Closed, open -> closed)\n";
  // Builds the set a step picks the date from. `allowed` is a condition on `v`, and the choice
  // falls back to all values of the column if no value meets it, so that the step is not blocked
  // where its effects clash.
  auto values = [](const std::string& allowed) {
    // The doubled braces are literal ones, for the set and for {Null}; the single pair takes the
    // condition. Null belongs to the set searched, so a condition has to rule it out itself where
    // it must.
    const std::string set = fmt::format("{{v \\in IntRange \\cup {{Null}}: {}}}", allowed);
    // The set appears twice, once in the test for emptiness and once as the result, as in the
    // module's own text; giving it a number lets one argument fill both places.
    return fmt::format("(IF {0} = {{}} THEN IntRange \\cup {{Null}} ELSE {0})", set);
  };
  // The warning for a value given outright beside a comparison. The set value stands in it twice,
  // once as what the use case sets and once as what the column may end as.
  auto either = [](const std::string& action, const std::string& set, const std::string& driven) {
    // The column is fixed as Ticket.closed_on, so the case over another entity writes its warning
    // out in full instead.
    return fmt::format("Ticket: {0} sets Ticket.closed_on to {1} and drives {2} on it; the model does not say which "
                       "wins, so it lets closed_on end as either, {1} or a value for which it comes out as "
                       "driven, and a counterexample through it may be one the model does not allow",
                       action, set, driven);
  };
  // `v # Null` comes twice, from two sources: the comparison carries it because an order does not
  // hold of null, and `present` adds its own. It is not simplified in the module, so the expected
  // text keeps both.
  const std::string after_now = values("(v # Null /\\ v >= now) /\\ v # Null");
  // Where a comparison is driven false, Null meets it: `v <= now` is false of Null, so the
  // negation is true, and it is the conjunct from `present` that rules Null out. With the clock at
  // 5 the date then needs 6. With `< now` and `>= now` both driven false, each number fails one of
  // the two and Null alone is left; `present` excludes it too, so the set is empty and the step
  // takes any value, with a warning. Where null is set outright, the two conditions are joined by
  // `\/`, as either may win.
  const ExportCase cases[] = {
      {"on an update, a value not before now", ticket + "sets(Close, Ticket, closed_on == present)\n"
       "sets(Close, Ticket, closed_on >= now, true)\n",
       {"  /\\ Ticket_closed_on' \\in " + after_now}, {}},
      {"on a creation, the same", ticket + "creates(Open, Ticket)\nsets(Open, Ticket, closed_on == present)\n"
       "sets(Open, Ticket, closed_on >= now, true)\n",
       {"Ticket_create_Open ==", "  /\\ Ticket_closed_on' \\in " + after_now}, {}},
      {"in the two-row form, the same of the row the step is on",
       ticket + "sets(Close, Ticket, closed_on == present)\nsets(Close, Ticket, closed_on >= now, true)\n"
       "forbidden(Ticket, Ticket, Ticket.closed_on == null, Ticket.status == closed)\n",
       {"    /\\ \\E v \\in " + after_now + ": Ticket_closed_on' = [Ticket_closed_on EXCEPT ![t] = v]"}, {}},
      {"driven false, null no longer makes it so: a value after now, above the clock's top where it stands there",
       ticket + "sets(Close, Ticket, closed_on <= now, false)\nsets(Close, Ticket, closed_on == present)\n",
       {"IntRange == (0..5) \\cup {-2, -1, 6}", "       /\\ t <= 5",
        "  /\\ Ticket_closed_on' \\in " + values("~((v # Null /\\ v <= now)) /\\ v # Null")},
       {}},
      {"where only null makes the comparisons come out so, present leaves no value, and the warning names it",
       ticket + "sets(Close, Ticket, closed_on == present)\nsets(Close, Ticket, closed_on < now, false)\n"
       "sets(Close, Ticket, closed_on >= now, false)\n",
       {"IntRange == (0..5) \\cup {-2, -1}"},
       {"Ticket: Close drives `closed_on<now` false, `closed_on>=now` false and sets closed_on present; no values "
        "make these all come out so, and the step gives closed_on any values, so a counterexample through it may be "
        "one the model does not allow"}},
      {"null beside a comparison null never satisfies: either, and a warning says so",
       ticket + "sets(Close, Ticket, closed_on == null)\nsets(Close, Ticket, closed_on >= now, true)\n",
       {"  /\\ Ticket_closed_on' \\in " + values("((v # Null /\\ v >= now)) \\/ (v = Null)")},
       {either("Ticket_Closed_open_to_closed", "Null", "`closed_on>=now` true")}},
      {"present and null beside it: any of them",
       ticket + "sets(Close, Ticket, closed_on == present)\nsets(Close, Ticket, closed_on == null)\n"
       "sets(Close, Ticket, closed_on >= now, true)\n",
       {"  /\\ Ticket_closed_on' \\in " + values("((v # Null /\\ v >= now)) \\/ (TRUE)")},
       {either("Ticket_Closed_open_to_closed", "Null or any value but null", "`closed_on>=now` true")}},
      {"a creator that sets null, then present: either, and a warning says so, as in the other order",
       "entity Job \"J\" { id: Int @pk note: Enum(x, y) @null @default(x) }\nusecase Drop \"D\"\n"
       "creates(Drop, Job)\nsets(Drop, Job, note == null)\nsets(Drop, Job, note == present)\n",
       {},
       {"Job: Job.note may start as any of {\"null\", \"x\", \"y\"}: Drop sets it to each of them"}},
      {"present on one column and a value on the other it is compared with: never null, whichever wins",
       "entity Game \"G\" { id: Int @pk status: Enum(open, done) score: Int @null bonus: Int }\nusecase Score \"S\"\n"
       "event Scored \"D\"\nraises(Score, Scored)\nupdates(Score, Game)\n"
       "transitions(Game.status, Scored, open -> done)\nsets(Score, Game, score == present)\n"
       "sets(Score, Game, bonus == 2)\nsets(Score, Game, score > bonus, true)\n",
       {"  /\\ \\E v \\in (IF {v \\in IntRange \\X (IntRange \\cup {Null}): v[2] # Null /\\ (((v[2] # Null /\\ "
        "v[2] > v[1])) \\/ (v[1] = 2))} = {} THEN IntRange \\X (IntRange \\cup {Null}) ELSE {v \\in IntRange \\X "
        "(IntRange \\cup {Null}): v[2] # Null /\\ (((v[2] # Null /\\ v[2] > v[1])) \\/ (v[1] = 2))}): (Game_bonus' = "
        "v[1] /\\ Game_score' = v[2])"},
       {"Game: Game_Scored_open_to_done sets Game.bonus to 2 and drives `score>bonus` true on it; the model does not "
        "say which wins, so it lets bonus end as either, 2 or a value for which it comes out as driven, and a "
        "counterexample through it may be one the model does not allow",
        "Game: an effect on `score>bonus` moves both score and bonus, to any values that make it come out as the "
        "effect says; a counterexample may move the one the model keeps"}},
      {"a nullable Enum set present and equal to another: one of its variants",
       "entity Item \"I\" { id: Int @pk status: Enum(open, done) kind: Enum(a, b) @null other: Enum(a, b) @null }\n"
       "usecase Make \"M\"\nevent Done \"D\"\ntransitions(Item.status, Done, open -> done)\n"
       "creates(Make, Item)\nsets(Make, Item, kind == present)\nsets(Make, Item, kind == other, true)\n",
       {"  /\\ \\E v \\in (IF {v \\in {\"null\", \"a\", \"b\"} \\X {\"null\", \"a\", \"b\"}: v[1] = v[2] /\\ v[1] # "
        "\"null\"} = {} THEN {\"null\", \"a\", \"b\"} \\X {\"null\", \"a\", \"b\"} ELSE {v \\in "
        "{\"null\", \"a\", \"b\"} \\X {\"null\", \"a\", \"b\"}: v[1] = v[2] /\\ v[1] # \"null\"}): (Item_kind' = "
        "v[1] /\\ Item_other' = v[2])"},
       {"Item: an effect on `kind==other` moves both kind and other, to any values that make it come out as the "
        "effect says; a counterexample may move the one the model keeps"}},
  };
  // The ranges are part of what is checked: counting the date as possibly null would leave 6 out,
  // and a step at the clock's last value would then fall back to any value.
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
}

// A run of a use case that changes nothing is a step [][A => P']_vars never
// looks at: where the run can take one, the assertion holds in that state,
// without a variable that records the steps.
TEST(TlaExport, AfterAssertionsSeeRunsThatChangeNothing) {
  // In the first case `draft -> draft` changes nothing, and `confirmed` starts false with nothing
  // to set it. The run is possible in the first state, so the `_idle` part is false there and the
  // assertion breaks, as it should; the `_steps` part holds, because no step that changes a
  // variable is a run of Edit. In the second case the `eventually` brings fairness, stated over
  // all variables for the whole run of the use case.
  const ExportCase cases[] = {
      {"a self-loop that changes nothing else",
       "entity Order \"O\" { id: Int @pk status: Enum(draft, done) confirmed: Bool }\nusecase Edit \"E\"\n"
       "event Edited \"D\"\nraises(Edit, Edited)\ntransitions(Order.status, Edited, draft -> draft)\n"
       "after(Edit).assert(Order.confirmed == true)\n",
       {"VARIABLES Order_status, Order_confirmed",
        "AfterAssert_Edit_0_idle == ENABLED(UNCHANGED vars /\\ (Order_Edited_draft_to_draft)) => (Order_confirmed "
        "= TRUE)",
        "AfterAssert_Edit_0_steps == [][(Order_Edited_draft_to_draft) => (Order_confirmed' = TRUE)]_vars",
        "AfterAssert_Edit_0 == AfterAssert_Edit_0_steps /\\ []AfterAssert_Edit_0_idle"},
       {}},
      {"each use case's whole step is weakly fair, over every variable",
       "entity Order \"O\" { id: Int @pk status: Enum(draft, done) }\nusecase Edit \"E\"\nevent Edited \"D\"\n"
       "raises(Edit, Edited)\ntransitions(Order.status, Edited, draft -> done)\n"
       "after(Edit).assert(Order.status == done)\nproperty P eventually(Order.status == done)\n",
       {"Run_Edit == Order_Edited_draft_to_done", "  /\\ WF_vars(Run_Edit)"},
       {}},
  };
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
}

// Where verify checks an assertion a step of its use case contradicts, the
// property is made as any other's and says what that step leaves, each
// value as the model writes it; no warning refuses it. The module `export`
// writes refuses it (AfterAssertions).
TEST(TlaExport, ContradictedAssertionsWhereVerifyChecksThem) {
  // Both ways leave the order paid, so an assertion of another status is contradicted twice by the
  // same value, and the text about what the step leaves has to name that value once.
  const std::string two_ways = kOrder +
                               "raises(Checkout, Pay)\ntransitions(Order.status, Pay, new -> paid)\n"
                               "transitions(Order.status, Pay, paid -> paid)\n";
  // A rule over two entities, added to get the form with several rows; the value the step leaves
  // is then written for one row of a function and still has to be read back as plain `paid`.
  const std::string cross = "entity Customer \"C\" { id: Int @pk ok: Bool }\n"
                            "forbidden(Order, Customer, Order.done == true, Customer.ok == false)\n";
  // ExportCase does not fit here, since the text to compare is a field of the built model that the
  // export does not hand out.
  struct Case {
    const char* name;
    std::string model;
    // Worded for a reader of the model, with the column as Entity.column and the value as the
    // model writes it: "null" where the module has Null, and `paid` without the quotes.
    std::string left;                  // the property's contradicted_by
    // May be empty, and then the case checks the wording and the absence of fatal warnings alone.
    std::vector<std::string> lines;    // each a line of the module
  };
  // In the third case two atoms are contradicted, and the text lists them in the order of the
  // assertion, the status first, while the formula has them in byte order, the flag first. The
  // number case is the same as in AfterAssertions: there it ends in a refusal, here in a property
  // that TLC can break.
  const Case cases[] = {
      {"a number, exactly: 15 is not 5",
       "entity Order \"O\" { status: Enum(a, b) n: Int }\nusecase U \"U\"\nevent Go \"G\"\nraises(U, Go)\n"
       "transitions(Order.status, Go, a -> b)\nsets(U, Order, n == 15)\nafter(U).assert(Order.n == 5)\n",
       "U's step leaves Order.n == 15",
       {"AfterAssert_U_0_steps == [][(Order_Go_a_to_b) => (Order_n' = 5)]_vars"}},
      {"null where present is asserted",
       "entity Rental \"R\" { status: Enum(open, returned) returned_on: Date @null }\nusecase U \"U\"\n"
       "updates(U, Rental)\nevent Go \"G\"\nraises(U, Go)\ntransitions(Rental.status, Go, open -> returned)\n"
       "sets(U, Rental, returned_on == null)\nforbidden(Rental, returned_on > now)\n"
       "after(U).assert(Rental.returned_on == present)\n",
       "U's step leaves Rental.returned_on == null", {}},
      {"two ways that leave one value, and a truth value beside it",
       two_ways + "sets(Checkout, Order, flag == false)\n"
                  "after(Checkout).assert(Order.status == new, Order.flag == true)\n",
       "Checkout's step leaves Order.status == paid and Order.flag == false",
       {"AfterAssert_Checkout_0_steps == [][((Order_Pay_new_to_paid \\/ Order_Pay_paid_to_paid)) => ((Order_flag' "
        "= TRUE /\\ Order_status' = \"new\"))]_vars"}},
      {"in the multi-instance form, the value of the row the step takes",
       two_ways + cross + "after(Checkout).assert(Order.status == new)\n",
       "Checkout's step leaves Order.status == paid", {}},
  };
  // These steps stand in for export_text, because the model has to be built with the assertions
  // checked, which export_text has no way to ask for.
  for (const Case& c : cases) {
    testing::BuiltModel built = testing::build_texts({{"m.trov", c.model}});
    // Stops the test, since a model that did not parse would give failures further down that say
    // nothing of the cause.
    ASSERT_EQ(built.diagnostics.find("error"), std::string::npos) << c.name << built.diagnostics;
    std::vector<std::string> warnings;
    // Builds the model directly. Through emit_tla the same handling comes with `only_cone`, which
    // also cuts the module down to what the checks read; this way the module keeps all its
    // variables and the property can be looked at before it is rendered. The arguments ask for the
    // data axes and the rows the rules call for, with no set of related entities.
    const TlaModel model = build_tla_model(built.build.model, entity_lifecycles(built.build.model), true, warnings,
                                           TlaRows::Every, nullptr, TlaContradictedAsserts::Checked);
    // Fatal warnings are ruled out and others let through: a contradiction that is checked must
    // not refuse the module as well.
    for (const std::string& warning : warnings) EXPECT_FALSE(is_fatal_tla_warning(warning)) << c.name << warning;
    // Finds the first property that comes from an after-assertion. A property may have no rule
    // behind it, so that is asked before its table is read. Each model here has one such
    // assertion, so the first is the one meant.
    const auto property =
        std::find_if(model.properties.begin(), model.properties.end(),
                     [](const TlaProperty& p) { return p.rule && p.rule->table == RuleTable::After; });
    // Has to stop here, because the next line reads through the iterator, and the end of the list
    // is no property.
    ASSERT_NE(property, model.properties.end()) << c.name;
    // A property that nothing contradicts would presumably say nothing here, so the comparison
    // also shows that the contradiction was seen and not just passed on to TLC.
    EXPECT_EQ(property->contradicted_by, c.left) << c.name;
    // Rendered with the same name and warnings an export would use, so the lines are those of a
    // real module and not of the parts it is made from.
    const std::string module = render_tla_module("M", model, warnings);
    const std::vector<std::string> lines = lines_of(module);
    for (const std::string& line : c.lines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << c.name << ": no line\n" << line << "\nin\n"
                                                                          << module;
  }
}

// Pins where rows and values begin when use cases make them. A row that some use case creates is
// not there at the start; its made flag starts false, a step per creator makes it, and rules and
// other steps ask for the flag first.
TEST(TlaExport, StartingStates) {
  // The two creators differ from the defaults in one column each: Register sets the consent,
  // Invite the tier. Renew updates and creates nothing. The rule reads the tier against 3, which
  // 0..5 covers on both sides; 9, the default, and 7, which Invite sets, are outside and have to
  // join the range as values the column holds.
  const std::string member =
      "entity Member \"M\" { id: Int @pk consent: Bool verified: Bool @default(TRUE) tier: Int @default(9) }\n"
      "usecase Register \"R\"\nusecase Invite \"I\"\nusecase Import \"P\"\ncreates(Register, Member)\n"
      "creates(Invite, Member)\nsets(Register, Member, consent == true)\nsets(Invite, Member, tier == 7)\n"
      "usecase Renew \"N\"\nupdates(Renew, Member)\nsets(Renew, Member, verified == false)\n"
      "forbidden(Member, tier == 3)\n";
  // In the two-row form `m = 1` is free to be made and the second row asks that the first exists;
  // rows are alike, so this leaves out states that differ in numbering alone. For the fine, v[1]
  // is the amount and v[2] the settled sum; driven false, `settled < amount` leaves pairs such as
  // 3 and 3, so a paid fine does not break the rule. An item's owner is 0 until it is made, is
  // picked in the step that makes it, and is 0 again once it is deleted.
  const ExportCase cases[] = {
      {"an instance of an entity some use case creates exists once made: each creator's step makes one, with the "
       "defaults its effects change; values beyond 0..5 join IntRange",
       member,
       {"IntRange == (0..5) \\cup {7, 9}", "VARIABLES Member_consent, Member_verified, Member_tier, Member_made",
        "  /\\ Member_consent = FALSE", "  /\\ Member_made = FALSE", "Member_create_Invite ==",
        "Member_create_Register ==", "  /\\ ~Member_made", "  /\\ Member_consent' = TRUE", "  /\\ Member_tier' = 7",
        "  /\\ Member_made' = TRUE", "  \\/ Member_create_Register",
        "Forbidden_Member_0 == Member_made => (~(Member_tier = 3))"},
       {}},
      {"in the multi-instance form each instance is made in turn, and the rules are of the instances made",
       member + "entity Card \"C\" { id: Int @pk status: Enum(a, b) }\nevent Go \"G\"\n"
                "transitions(Card.status, Go, a -> b)\nforbidden(Member, Card, Member.consent == true, "
                "Card.status == b)\n",
       {"  /\\ Member_made = [m \\in Member_Ids |-> FALSE]", "    /\\ ~Member_made[m]",
        "    /\\ IF m = 1 THEN TRUE ELSE Member_made[m - 1]", "    /\\ Member_made' = [Member_made EXCEPT ![m] = TRUE]",
        "Forbidden_Member_0 == \\A m \\in Member_Ids: (Member_made[m] => (~(Member_tier[m] = 3)))",
        "CrossForbidden_0 == \\A m \\in Member_Ids, c \\in Card_Ids: (Member_made[m]) => ~(Member_consent[m] = TRUE "
        "/\\ Card_status[c] = \"b\")"},
       {}},
      {"a row made by a use case takes its relation as it is made, and a deleted one holds none",
       "entity Order \"O\" { id: Int @pk status: Enum(a, b) }\nentity Item \"I\" { id: Int @pk status: Enum(x, y) }\n"
       "usecase Add \"A\"\nusecase Drop \"D\"\ncreates(Add, Item)\ndeletes(Drop, Item)\nrelate(Order, Item, 1:N)\n"
       "when(Order, status == b).has(Item, status == y)\n",
       {"  /\\ Item_owner \\in [Item_Ids -> Order_Ids \\cup {0}]", "  /\\ Item_owner \\in [Item_Ids -> {0}]",
        "    /\\ \\E v \\in Order_Ids: Item_owner' = [Item_owner EXCEPT ![i] = v]",
        "    /\\ Item_owner' = [Item_owner EXCEPT ![i] = 0]", "    /\\ Item_made' = [Item_made EXCEPT ![i] = FALSE]"},
       {}},
      {"the other steps are of the instances made",
       member,
       {"Member_uc_Renew ==", "  /\\ Member_made", "  \\/ Member_uc_Renew"},
       {}},
      {"a comparison an effect drives is read from its columns, which the effect moves to any values that make it "
       "come out as it says; they start anywhere",
       "entity Fine \"F\" { id: Int @pk status: Enum(open, paid) settled: Int amount: Int }\nusecase Pay \"P\"\n"
       "event Paid \"D\"\nraises(Pay, Paid)\ntransitions(Fine.status, Paid, open -> paid)\n"
       "sets(Pay, Fine, settled < amount, false)\nforbidden(Fine, status == paid, settled < amount)\n",
       {"VARIABLES Fine_status, Fine_amount, Fine_settled", "  /\\ Fine_amount \\in IntRange",
        "  /\\ Fine_settled \\in IntRange",
        "  /\\ \\E v \\in (IF {v \\in IntRange \\X IntRange: ~(v[2] < v[1])} = {} THEN IntRange \\X IntRange ELSE "
        "{v \\in IntRange \\X IntRange: ~(v[2] < v[1])}): (Fine_amount' = v[1] /\\ Fine_settled' = v[2])",
        "Forbidden_Fine_0 == ~(Fine_status = \"paid\" /\\ Fine_settled < Fine_amount)"},
       {"Fine: an effect on `settled<amount` moves both settled and amount, to any values that make it come out as "
        "the effect says; a counterexample may move the one the model keeps"}},
      {"over a column an effect gives an integer, the integer the rule and the after-assertion read is the one "
       "the comparison effect constrains; the range holds a value on each side of its literal",
       "entity Job \"J\" { id: Int @pk status: Enum(open, done) n: Int @default(2) }\nusecase Reset \"R\"\n"
       "usecase Finish \"F\"\nevent Done \"D\"\nraises(Finish, Done)\ntransitions(Job.status, Done, open -> done)\n"
       "updates(Reset, Job)\nsets(Reset, Job, n == 1)\nsets(Finish, Job, n <= 0, true)\n"
       "forbidden(Job, status == done, n <= 0)\nafter(Finish).assert(Job.n <= 0)\n",
       {"VARIABLES Job_status, Job_n", "IntRange == (0..5) \\cup {-1}", "  /\\ Job_n = 2",
        "  /\\ Job_n' \\in (IF {v \\in IntRange: v <= 0} = {} THEN IntRange ELSE {v \\in IntRange: v <= 0})",
        "  /\\ Job_n' = 1", "Forbidden_Job_0 == ~(Job_status = \"done\" /\\ Job_n <= 0)",
        "AfterAssert_Finish_0_idle == ENABLED(UNCHANGED vars /\\ (Job_Done_open_to_done)) => (Job_n <= "
        "0)",
        "AfterAssert_Finish_0_steps == [][(Job_Done_open_to_done) => (Job_n' <= 0)]_vars",
        "AfterAssert_Finish_0 == AfterAssert_Finish_0_steps /\\ []AfterAssert_Finish_0_idle"},
       {}},
  };
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
  // What a creator sets belongs to the step that makes the row. An action of its own for Register
  // would let it change the consent of a member that exists, which its `creates` does not say; so
  // no such action may appear.
  EXPECT_EQ(export_text(member).module.find("Member_uc_Register"), std::string::npos);
}

// Pins how names are kept from meaning something else in TLA+, and that the change is made
// throughout: the variable, the set of ids and the action have to agree on the new name.
TEST(TlaExport, NamesTlaPlusReadsAsTheirOwn) {
  // A name that starts with `WF_` is read as weak fairness, so the entity is called XWF in all
  // that is composed from it. In the second case `Init` is a definition of the module itself. The
  // next free name would be Init_2, but the second property has it as written, so the first
  // becomes Init_3 and the second keeps its name: a renamed item gives way to one that was named
  // so in the model.
  const ExportCase cases[] = {
      {"names composed from an entity WF would read as fairness operators",
       "entity WF \"W\" { id: Int @pk status: Enum(a, b) }\nusecase U \"U\"\nevent Go \"G\"\nraises(U, Go)\n"
       "transitions(WF.status, Go, a -> b)\n"
       "forbidden(WF, WF, WF.status == b, WF.status == a)\n",
       {"VARIABLES XWF_status", "XWF_Ids == 1..InstanceCount", "XWF_Go_a_to_b =="},
       {}},
      {"a renamed name never takes the name of another item",
       kOrder + "transitions(Order.status, Pay, new -> paid)\nproperty Init always(done == true)\n"
                "property Init_2 always(done == false)\n",
       {"Init_3 == [](Order_done = TRUE)", "Init_2 == [](Order_done = FALSE)"},
       {}},
  };
  for (const ExportCase& c : cases) expect_case(c, export_text(c.model));
}

// Entities of one id (from two modules) keep apart in every generated name;
// the use case moves each in its one step.
TEST(TlaExport, EqualEntityIds) {
  // A single entity is parsed and then doubled in the model, which gives two of one id without the
  // two modules it would take in text. All that belongs to the entity has to be doubled with it
  // below.
  testing::BuiltModel built = testing::build_text(
      "entity Order \"O\" { status: Enum(a, b) }\nusecase U \"U\"\nevent Go \"G\"\nraises(U, Go)\n"
      "transitions(Order.status, Go, a -> b)\nforbidden(Order, status == b)\n");
  Model& model = built.build.model;
  // The keys are what tell the two entities apart from here on, as their ids, titles and columns
  // are the same.
  const EntityKey first = model.entities.key_at(0);
  const EntityKey second = model.entities.add(model.entities.get(first));
  // A copy, so the changes below leave the transition of the first entity as it is. The event
  // stays the same, and with it the use case that raises it, so one run of U moves both orders.
  StateTransition transition = model.state_transitions.front();
  transition.entity = second;
  // Each entity's transitions stand on States of their own.
  transition.from_state = model.states.add(model.states.get(transition.from_state));
  // Both ends get new states, added as copies of the ones the first transition uses. With shared
  // states the two lifecycles would be joined through them.
  transition.to_state = model.states.add(model.states.get(transition.to_state));
  model.state_transitions.push_back(transition);
  EntityRule rule = model.forbidden_rules.front();
  // The rule is copied with its condition and pointed at the second entity, so the two differ in
  // nothing but the key. Both are the first rule of their entity and so both have the number 0.
  rule.entity = second;
  model.forbidden_rules.push_back(rule);
  // The warnings are not compared in this test; what it asks is that the names are distinct and
  // the step is whole.
  const std::vector<std::string> lines = lines_of(export_model(model).module);
  // The second entity's names get `_2` at their end, after the rule's number where there is one.
  // The action is called U, and not by the transition, because the run moves two entities; both of
  // its effects are among the lines, one for each status.
  for (const char* line : {"VARIABLES Order_status, Order_status_2", "U ==", "  /\\ Order_status' = \"b\"",
                           "  /\\ Order_status_2' = \"b\"", "Forbidden_Order_0 == ~(Order_status = \"b\")",
                           "Forbidden_Order_0_2 == ~(Order_status_2 = \"b\")"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// Of each use case the module holds steps of, the actions that are runs of
// it, in every form a run takes: `verify` names a use case none of whose
// actions TLC took.
TEST(TlaExport, UseCaseActions) {
  // Each use case takes another form of run. Answer moves a ticket and makes a reply, so it has a
  // form for a ticket that cannot move, one for replies that are all made, and one for both at
  // once. Open makes a ticket and nothing more, so it needs none of these. Close and Expire raise
  // the same event with no effects of their own and share one action, which is listed under both.
  const TlaExport out = export_text(
      "entity Ticket \"T\" { id: Int @pk status: Enum(open, answered, closed) @default(open) }\n"
      "entity Reply \"R\" { id: Int @pk flagged: Bool @default(false) }\n"
      "usecase Open \"O\"\nusecase Answer \"A\"\nusecase Close \"C\"\nusecase Expire \"E\"\n"
      "usecase Flag \"F\"\nusecase Purge \"P\"\nusecase Browse \"B\"\n"
      "event Answered \"A\"\nevent Closed \"C\"\ncreates(Open, Ticket)\nraises(Answer, Answered)\n"
      "creates(Answer, Reply)\nraises(Close, Closed)\nraises(Expire, Closed)\nupdates(Flag, Reply)\n"
      "sets(Flag, Reply, flagged == true)\ndeletes(Purge, Reply)\nreads(Browse, Ticket)\n"
      "transitions(Ticket.status, Answered, open -> answered)\n"
      "transitions(Ticket.status, Closed, answered -> closed)\n"
      "forbidden(Ticket, status == closed, status == open)\nforbidden(Reply, flagged == true, flagged == false)\n");
  // Pairs of plain values are used because they compare member by member and are printed in full
  // when the test fails.
  std::vector<std::pair<std::string, std::vector<std::string>>> found;
  for (const TlaUseCaseActions& usecase : out.usecase_actions) found.emplace_back(usecase.usecase, usecase.actions);
  // Browse touches nothing the module holds: it is none of the module's.
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"Open", {"Ticket_create_Open"}},
      {"Answer", {"Answer", "Answer_partly", "Answer_Reply_full", "Answer_Reply_full_partly"}},
      {"Close", {"Ticket_Closed_answered_to_closed"}},
      {"Expire", {"Ticket_Closed_answered_to_closed"}},
      {"Flag", {"Reply_uc_Flag"}},
      {"Purge", {"Reply_delete_Purge"}},
  };
  // The comparison takes the order in: use cases as the model lists them, and the actions of each
  // as they stand in the module. A use case with no action is left out of the list, and not listed
  // with an empty one.
  EXPECT_EQ(found, expected) << out.module;
}

// The configuration is written apart from the module, so a property that is defined there and not
// named here would go unchecked without a word; this test compares the whole text for that reason.
TEST(TlaExport, ConfigurationNamesEveryProperty) {
  // The assertion is written before the two properties, which makes the order in the result worth
  // pinning. Of the three, `Second` is the one that needs fairness, and that leaves no trace in
  // the configuration: fairness is part of Spec.
  TlaExport out =
      export_text(kOrder +
                  "raises(Checkout, Pay)\ntransitions(Order.status, Pay, new -> paid)\n"
                  "after(Checkout).assert(Order.status == paid)\n"
                  "property First always(done == true or done == false)\nproperty Second eventually(flag == true)\n");
  // The properties come first and the after-assertions last, whatever the order in the text.
  // `INVARIANT Safety` stands for the rules together because this export is the one for readers;
  // with `only_cone` the rules would be named one by one. Deadlock is not checked, since a model
  // whose rows have reached their last state has no step left and is not wrong for it.
  EXPECT_EQ(out.cfg,
            "SPECIFICATION Spec\nINVARIANT Safety\nCHECK_DEADLOCK FALSE\nPROPERTY First\nPROPERTY Second\n"
            "PROPERTY AfterAssert_Checkout_0\n");
  // An entity with nothing the module can hold still gives a configuration that names Spec and
  // Safety, and the list of properties is empty without leaving a stray line.
  EXPECT_EQ(export_text("entity Note \"N\" { text: String }\n").cfg,
            "SPECIFICATION Spec\nINVARIANT Safety\nCHECK_DEADLOCK FALSE\n");
}

}  // namespace
}  // namespace trovlet::tla_export_test
