// The rows one run of a use case works on that belong together: the lines
// of the module that tie them, the warnings where a run does not tie them,
// and the note that says each tie; then TLC's own verdict on small models
// through the built binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/testing/statement_tables.h"
#include "emit/tla/tla_export.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"

namespace trovlet::tla_ties_test {
namespace {

// Builds `text` as a model of one file, m.trov, and emits it with default options as module M, so
// each case can be given as plain model source. Warnings among the build's diagnostics do not fail
// a test here; the text "error" anywhere in them does.
TlaExport export_text(const std::string& text) {
  testing::BuiltModel built = testing::build_texts({{"m.trov", text}});
  // An EXPECT, since gtest's ASSERT macros return from a void function and this one returns a
  // value. After a failed build the module is therefore emitted all the same, and the mismatches a
  // case then reports may only follow from this first failure: read it first.
  EXPECT_EQ(built.diagnostics.find("error"), std::string::npos) << built.diagnostics;
  return emit_tla(TlaEmitter{}, built.build.model, EmitOptions{}, "M");
}

bool has_line(const std::string& module, const std::string& line) {
  return module.find("\n" + line + "\n") != std::string::npos;
}

// One model and what its export must and must not say. The lists differ in strength: an empty
// `lines` or `absent` asks nothing of the module, while an empty `warnings` or `notes` demands
// that the export gives none. A new warning anywhere in the emitter therefore shows up in each
// case whose model raises it.
struct TieCase {
  // Says what the case shows and is printed with its failures, which all come from the same loop
  // and could not be told apart by their place in the source.
  const char* name;
  std::string model;
  std::vector<std::string> lines;     // each must be a line of the module
  std::vector<std::string> absent;    // none may be
  std::vector<std::string> warnings;  // exactly these, in this order
  std::vector<std::string> notes;     // exactly these
};

// Every check is an EXPECT, so one run of the test reports all that differs in a case, and the
// cases after it are still tried. The whole module is printed with a line that is missing or
// should not be there, because the line that came out instead is usually what explains the
// failure.
void expect_tie_case(const TieCase& c) {
  const TlaExport out = export_text(c.model);
  for (const std::string& line : c.lines) EXPECT_TRUE(has_line(out.module, line)) << c.name << ": no line\n"
                                                                                  << line << "\nin\n"
                                                                                  << out.module;
  // Guards the untied readings from the other side: a module could hold the expected line of one
  // action and still carry a tie in another. The search covers the whole module, so a line belongs
  // in `absent` only if no action of the model may have it.
  for (const std::string& line : c.absent) EXPECT_FALSE(has_line(out.module, line)) << c.name << ": a line\n"
                                                                                     << line << "\nin\n"
                                                                                     << out.module;
  // Compares whole vectors: the count, the order and each word of the texts. A change of wording
  // in the emitter has to be made in `partly`, `full`, `read_first` and `note` below, and in the
  // texts the cases spell out themselves.
  EXPECT_EQ(out.warnings, c.warnings) << c.name;
  // The notes are compared in order as well. Where two use cases tie rows, as StartRental and
  // EndRental do further down, their notes are expected in the order the model declares the use
  // cases.
  EXPECT_EQ(out.notes, c.notes) << c.name;
  // Each note is in the module's comment block too.
  for (const std::string& note : c.notes) EXPECT_TRUE(has_line(out.module, "\\* NOTE: " + note)) << c.name;
}

// An order and its lines: Add moves an order; a rule across the two holds
// two rows of each.
const std::string kShop =
    "entity Order \"O\" { id: Int @pk status: Enum(open, placed) }\nentity Line \"L\" { id: Int @pk ok: Bool }\n"
    "usecase Add \"A\"\nevent Placed \"P\"\nraises(Add, Placed)\ntransitions(Order.status, Placed, open -> placed)\n";
// Add moves a line as well as an order.
const std::string kMoved =
    "entity Order \"O\" { id: Int @pk status: Enum(open, placed) }\n"
    "entity Line \"L\" { id: Int @pk status: Enum(open, placed) }\nusecase Add \"A\"\n"
    "event Placed \"P\"\nraises(Add, Placed)\ntransitions(Order.status, Placed, open -> placed)\n"
    "transitions(Line.status, Placed, open -> placed)\n";
// Added to a model, it makes the module hold two rows of each entity, so the expected lines index
// by row, as in `Line_owner[l] = o`, and `full` says "two". Cases that end in a `forbidden` over
// one entity instead get one row of each: plain variables such as `Line_of_Order`, lines indented
// by two spaces, and "one" in the warning.
const std::string kRule = "when(Order, status == placed).has(Line)\n";

// The warning expected where Add may find no row to move. `stays` names the entities it may leave
// alone, and `related` is true where the run ties them to other rows it works on. `names` lists
// the actions for such runs: Line and Order tied by a condition give one for each non-empty choice
// of the two, 2 * 2 - 1 = 3, while without such a condition the single Add_partly covers them.
std::string partly(std::string_view stays, bool related, std::string_view names = "Add_partly") {
  // The entities appear twice, first joined by "and", then by "or". Only "Line and Order" is
  // turned into its "or" form; any other `stays` is repeated as it is, which is right for a single
  // entity. A case with another pair needs its own form here, or its expected text would say "and"
  // in both places.
  return fmt::format("usecase Add moves {0} in one run; where no row of {1}{2} can take its transitions, the model "
                     "leaves open whether it runs: the module lets it run and change the rest ({3}), and weak "
                     "fairness never forces such a run",
                     stays, stays == "Line and Order" ? "Line or Order" : stays,
                     related ? " related to the rows it works on" : "", names);
}

// `owners`: the entities a `has` or `none` over the entity is read from.
std::string full(std::string_view usecase, std::string_view entity, std::string_view rows = "two",
                 std::string_view owners = {}) {
  // With "Add", "Line", "two" and "Order" this names the action Add_Line_full and ends by saying
  // that `has` and `none` over Line are not asked of a row of Order such a row belongs to. Without
  // `owners` it stops at "is checked", as for an N:M, or where no `has` or `none` reads the entity
  // from an owner.
  return fmt::format("usecase {0} makes a row of {1} in a run that changes more; where every row of {1} the module "
                     "holds is made, it runs all the same ({0}_{1}_full) and makes a row the module does not hold: no "
                     "row of {1} beyond the {2} it holds is checked",
                     usecase, entity, rows) +
         (owners.empty() ? ""
                         : fmt::format(", and `has` and `none` over {} are not asked of a row of {} such a row "
                                       "belongs to",
                                       entity, owners));
}

// The rule of kRule over a pair joined by `relate(Line, Order, N:1)` and
// `other`, declared after it.
std::string read_first(std::string_view other) {
  // Expected beside the untied warning when a `has` rule has two relations to choose from. `other`
  // is the relation as the model writes it, without backquotes. The text says has(Line) even where
  // the rule also puts a condition on the line, so both cases with two relations share it.
  return fmt::format("has(Line) from Order reads rows of Line and Order through `relate(Line, Order, N:1)`, the "
                     "first relation declared between them; `{}` joins them too, and the rule does not say which: "
                     "declare first the relation it means",
                     other);
}

// `ties` is the part after the colon, without a full stop. Several ties of one member row are
// joined by "and", those of different member rows by a semicolon, and all of them stand in one
// note per use case.
std::string note(std::string_view usecase, std::string_view ties) {
  return fmt::format("usecase {} ties the rows it works on: {}", usecase, ties);
}

// Where exactly one relation (N:1, 1:N, 1:1) joins two entities one run
// touches, the rows it works on are related before the step, a row it makes
// belongs to the row it moves or sets, and rows it makes belong together;
// otherwise the run ties nothing and the warning stays.
TEST(TlaTies, WhatOneRunTies) {
  // In the expected lines l and o are the rows of Line and Order the action works on. A tied new
  // line gets `![l] = o`; an untied one gets `\E v \in Order_Ids` and `![l] = v`, any order at
  // all. In a 1:1 the new line takes o only if no other line has it: with lines l and m,
  // Line_partner[m] = o gives l the value 0, no partner. The case that patches `full` swaps the 13
  // characters of Add_Line_full for the longer action name, as the run there also finds no line to
  // delete.
  const TieCase cases[] = {
      {"a new line belongs to the order the run moves",
       kShop + "creates(Add, Line)\nrelate(Line, Order, N:1)\n" + kRule,
       {"    /\\ Line_owner' = [Line_owner EXCEPT ![l] = o]"},
       {},
       {full("Add", "Line", "two", "Order")},
       {note("Add", "the row of Line it makes belongs to the row of Order it moves")}},
      {"the relation written from the order's side reads the same",
       kShop + "creates(Add, Line)\nrelate(Order, Line, 1:N)\n" + kRule,
       {"    /\\ Line_owner' = [Line_owner EXCEPT ![l] = o]"},
       {},
       {full("Add", "Line", "two", "Order")},
       {note("Add", "the row of Line it makes belongs to the row of Order it moves")}},
      {"a new line belongs to the order the same run makes",
       kShop + "usecase Place \"P\"\ncreates(Place, Order)\ncreates(Place, Line)\nrelate(Line, Order, N:1)\n" + kRule,
       {"    /\\ Line_owner' = [Line_owner EXCEPT ![l] = o]"},
       {},
       {full("Place", "Line", "two", "Order"), full("Place", "Order")},
       {note("Place", "the row of Line it makes belongs to the row of Order it makes")}},
      {"a new line of a 1:1 takes the order the run moves where no other line has it",
       kShop + "creates(Add, Line)\nrelate(Line, Order, 1:1)\n" + kRule,
       {"    /\\ Line_partner' = [Line_partner EXCEPT ![l] = IF \\A l_2_3 \\in Line_Ids \\ {l}: Line_partner[l_2_3] # "
        "o THEN o ELSE 0]"},
       {},
       {"relate(Line, Order, 1:1) is not optional, but a 1:1 adds no column: rows of Line and Order that one run "
        "makes are partners, and a row made alone takes a made row of the other side that has no partner, or none "
        "where there is no such row, so `has`, `none` and `.along(...)` over the relation may find a row with no "
        "partner",
        full("Add", "Line", "two", "Order")},
       {note("Add", "the row of Line it makes is the partner of the row of Order it moves (of none where another "
                    "row of Line already is)")}},
      {"and the run left open says so of the order it never leaves",
       kShop + "entity Bin \"B\" { id: Int @pk status: Enum(empty, full) }\n"
               "transitions(Bin.status, Placed, empty -> full)\ncreates(Add, Line)\nrelate(Line, Order, 1:1)\n" + kRule,
       {},
       {},
       {"relate(Line, Order, 1:1) is not optional, but a 1:1 adds no column: rows of Line and Order that one run "
        "makes are partners, and a row made alone takes a made row of the other side that has no partner, or none "
        "where there is no such row, so `has`, `none` and `.along(...)` over the relation may find a row with no "
        "partner",
        "usecase Add moves Bin in one run; where no row of Bin can take its transitions, the model leaves open "
        "whether it runs: the module lets it run and change the rest (Add_partly), and weak fairness never forces "
        "such a run; the row of Line it makes is the partner of the row of Order it moves (of none where another row "
        "of Line already is), so it does not run where no row of Order can take its transitions",
        full("Add", "Line", "two", "Order")},
       {note("Add", "the row of Line it makes is the partner of the row of Order it moves (of none where another "
                    "row of Line already is)")}},
      {"a line the run sets belongs to the order it moves",
       kShop + "updates(Add, Line)\nsets(Add, Line, ok == true)\nrelate(Line, Order, N:1)\n" + kRule,
       {"    /\\ Line_owner[l] = o"},
       {},
       {partly("Order", true)},
       {note("Add", "the row of Line it sets belongs to the row of Order it moves")}},
      {"a line the run deletes belongs to the order it moves",
       kShop + "deletes(Add, Line)\nrelate(Line, Order, N:1)\n" + kRule,
       {"    /\\ Line_owner[l] = o"},
       {},
       {partly("Order", true)},
       {note("Add", "the row of Line it deletes belongs to the row of Order it moves")}},
      {"two rows the run moves are partners, in a 1:1",
       kMoved + "relate(Line, Order, 1:1).optional()\nwhen(Order, status == placed).has(Line, status == placed)\n",
       {"    /\\ Line_partner[l] = o"},
       {},
       {partly("Line and Order", true, "Add_partly_Line, Add_partly_Order, Add_partly_Line_Order")},
       {note("Add", "the row of Line it moves is the partner of the row of Order it moves")}},
      {"a line it moves and the order it deletes",
       "entity Order \"O\" { id: Int @pk }\nentity Line \"L\" { id: Int @pk status: Enum(open, placed) }\n"
       "usecase Add \"A\"\nevent Placed \"P\"\nraises(Add, Placed)\ntransitions(Line.status, Placed, open -> placed)\n"
       "deletes(Add, Order)\nrelate(Line, Order, 1:1)\nwhen(Line, status == open).has(Order)\n",
       {"    /\\ ((Line_status[l] = \"open\") /\\ (Line_status' = [Line_status EXCEPT ![l] = \"placed\"]) /\\ "
        "(Line_partner[l] = o)) \\/ (~(\\E l_2_3 \\in Line_Ids: (Line_partner[l_2_3] = o) /\\ "
        "(Line_status[l_2_3] = \"open\")) /\\ UNCHANGED Line_status)"},
       {},
       {partly("Line", true)},
       {note("Add", "the row of Line it moves is the partner of the row of Order it deletes")}},
      {"a line the run replaces is one of the order it moves, and so is the new one; where that order has none, "
       "it makes its line all the same",
       kShop + "deletes(Add, Line)\ncreates(Add, Line)\nrelate(Line, Order, N:1)\n" + kRule,
       {"    /\\ Line_owner[l] = o", "    /\\ Line_owner' = [Line_owner EXCEPT ![l] = o]",
        "    /\\ \\A l_2_2 \\in Line_Ids: ~((Line_owner[l_2_2] = o) /\\ (Line_made[l_2_2]))"},
       {},
       {"usecase Add makes a row of Line in a run that changes more; where every row of Line the module holds is "
        "made, it runs all the same (Add_Line_none_deleted_Line_full) and makes a row the module does not hold: no "
        "row of Line beyond the two it holds is checked, and `has` and `none` over Line are not asked of a row of "
        "Order such a row belongs to",
        "usecase Add deletes a row of Line and makes one in one run; where it can delete no row of Line of the row "
        "of Order it moves, the model leaves open whether it runs: the module lets it make its row and change the "
        "rest (Add_Line_none_deleted), and weak fairness never forces such a run"},
       {note("Add", "the row of Line it deletes belongs to the row of Order it moves, and so does the one it makes "
                    "in its place")}},
      {"with one row each, the line replaced is the order's where the flag of an optional relation says so",
       kShop + "deletes(Add, Line)\ncreates(Add, Line)\nrelate(Line, Order, N:1).optional()\nforbidden(Line, ok == true)\n",
       {"  /\\ Line_of_Order", "  /\\ ~((Line_of_Order) /\\ (Line_made))"},
       {},
       {full("Add", "Line", "one").replace(full("Add", "Line", "one").find("Add_Line_full"), 13,
                                            "Add_Line_none_deleted_Line_full"),
        "usecase Add deletes a row of Line and makes one in one run; where it can delete no row of Line of the row "
        "of Order it moves, the model leaves open whether it runs: the module lets it make its row and change the "
        "rest (Add_Line_none_deleted), and weak fairness never forces such a run"},
       {note("Add", "the row of Line it deletes belongs to the row of Order it moves, and so does the one it makes "
                    "in its place")}},
      {"a line replaced beside an order the run makes may be any other order's; the new line is the new order's",
       kShop + "usecase Place \"P\"\ncreates(Place, Order)\ndeletes(Place, Line)\ncreates(Place, Line)\n"
               "relate(Line, Order, N:1)\n" + kRule,
       {"    /\\ Line_owner' = [Line_owner EXCEPT ![l] = o]"},
       {"    /\\ Line_owner[l] = o", "    /\\ \\A l_2_2 \\in Line_Ids: ~((Line_owner[l_2_2] = o) /\\ (Line_made[l_2_2]))"},
       {"usecase Place makes a row of Order and deletes a row of Line in one run, making one in its place; the model "
        "does not tie the two rows, so the row of Line the run deletes may belong to any other row of Order, while "
        "the one it makes in its place belongs to the new row of Order",
        full("Place", "Order"),
        "usecase Place deletes a row of Line and makes one in one run; where it can delete no row of Line, the model "
        "leaves open whether it runs: the module lets it make its row and change the rest (Place_Line_none_deleted), "
        "and weak fairness never forces such a run"},
       {note("Place", "the row of Line it makes belongs to the row of Order it makes")}},
      // Untied: today's reading, and its warning.
      {"a line made as the order is deleted belongs to an order that stays",
       "entity Order \"O\" { id: Int @pk status: Enum(open, placed) }\nentity Line \"L\" { id: Int @pk ok: Bool }\n"
       "usecase Add \"A\"\ndeletes(Add, Order)\ncreates(Add, Line)\nrelate(Line, Order, N:1)\n" + kRule,
       {"    /\\ \\E v \\in {o_2_2 \\in Order_Ids: Order_made'[o_2_2]}: Line_owner' = [([l_2 \\in Line_Ids |-> IF "
        "Line_owner[l_2] = o THEN 0 ELSE Line_owner[l_2]]) EXCEPT ![l] = v]"},
       {},
       {"usecase Add makes a row of Line and deletes a row of Order in one run; the model does not tie the two rows, "
        "so the new row of Line belongs to a row of Order that stays, not to the one the run deletes",
        full("Add", "Line", "two", "Order")},
       {}},
      {"an N:M ties nothing",
       kShop + "creates(Add, Line)\nrelate(Order, Line, N:M)\n" + kRule,
       {"    /\\ \\E v \\in SUBSET Order_Ids: Line_related' = [Line_related EXCEPT ![l] = v]"},
       {},
       {"usecase Add makes a row of Line and moves a row of Order in one run; the model does not tie the two rows, so "
        "the new row of Line may be related to another row of Order than the one the run moves",
        partly("Order", false), full("Add", "Line")},
       {}},
      {"nor two rows it moves, in an N:M",
       kMoved + "relate(Order, Line, N:M)\nwhen(Order, status == placed).has(Line, status == placed)\n",
       {},
       {},
       {"usecase Add moves a row of Line and a row of Order in one run; the model does not tie the two rows, so the "
        "row of Line the run moves need not be related to the row of Order it moves",
        partly("Line and Order", false)},
       {}},
      {"a new order keeps out of the lines the run moves",
       "entity Order \"O\" { id: Int @pk status: Enum(open, placed) }\n"
       "entity Line \"L\" { id: Int @pk status: Enum(open, placed) }\n"
       "usecase Add \"A\"\nevent Placed \"P\"\nraises(Add, Placed)\ntransitions(Line.status, Placed, open -> placed)\n"
       "creates(Add, Order)\nrelate(Line, Order, N:1)\nwhen(Order, status == open).has(Line, status == placed)\n",
       {},
       {},
       {"usecase Add makes a row of Order and moves a row of Line in one run; the model does not tie the two rows, so "
        "the row of Line the run moves stays related as it was, not to the new row of Order",
        partly("Line", false), full("Add", "Order")},
       {}},
      {"a pair joined by two relations ties nothing, and the warning names them",
       kShop + "creates(Add, Line)\nrelate(Line, Order, N:1)\nrelate(Order, Line, N:M)\n" + kRule,
       {"    /\\ \\E v \\in Order_Ids: Line_owner' = [Line_owner EXCEPT ![l] = v]"},
       {"    /\\ Line_owner' = [Line_owner EXCEPT ![l] = o]"},
       {"usecase Add makes a row of Line and moves a row of Order in one run; the model does not tie the two rows, so "
        "the new row of Line may belong to another row of Order than the one the run moves; Line and Order are "
        "joined by more than one relation, `relate(Line, Order, N:1)` and `relate(Order, Line, N:M)`, and the model "
        "does not say which of them ties the two rows",
        partly("Order", false), full("Add", "Line", "two", "Order"), read_first("relate(Order, Line, N:M)")},
       {}},
      {"two rows it moves of a pair joined by two relations",
       kMoved + "relate(Line, Order, N:1)\nrelate(Line, Order, N:M)\n"
                "when(Order, status == placed).has(Line, status == placed)\n",
       {},
       {"    /\\ Line_owner[l] = o"},
       {"usecase Add moves a row of Line and a row of Order in one run; the model does not tie the two rows, so the "
        "row of Line the run moves need not belong to the row of Order it moves; Line and Order are joined by more "
        "than one relation, `relate(Line, Order, N:1)` and `relate(Line, Order, N:M)`, and the model does not say "
        "which of them ties the two rows",
        partly("Line and Order", false), read_first("relate(Line, Order, N:M)")},
       {}},
      // One row each.
      {"with one row each, a relation that is not optional ties trivially, said as where the module holds it",
       kMoved + "relate(Line, Order, N:1)\nforbidden(Line, status == placed)\n",
       {},
       {},
       {partly("Line and Order", true)},
       {note("Add", "the row of Line it moves belongs to the row of Order it moves")}},
      {"an optional one reads the flag of the member row",
       kMoved + "relate(Line, Order, N:1).optional()\nforbidden(Line, status == placed)\n",
       {"  /\\ Line_of_Order \\in BOOLEAN", "  /\\ Line_of_Order"},
       {},
       {partly("Line and Order", true, "Add_partly_Line, Add_partly_Order, Add_partly_Line_Order")},
       {note("Add", "the row of Line it moves belongs to the row of Order it moves")}},
      {"which a new row of a tie sets",
       kShop + "creates(Add, Line)\nrelate(Line, Order, N:1).optional()\nforbidden(Line, ok == true)\n",
       {"  /\\ Line_of_Order = FALSE", "  /\\ Line_of_Order' = TRUE"},
       // The line is made only for an order the run moves: never where none can.
       {"  /\\ IF ~((Order_status = \"open\")) THEN (Line_of_Order' \\in BOOLEAN) ELSE (Line_of_Order' = TRUE)"},
       {full("Add", "Line", "one")},
       {note("Add", "the row of Line it makes belongs to the row of Order it moves")}},
  };
  // The cases share no state, as each builds and exports its own model, so they can be added,
  // moved or dropped freely. Their grouping is for the reader: first the runs that tie rows, then
  // those that tie nothing and keep their warning, then the models with one row of each entity.
  for (const TieCase& c : cases) expect_tie_case(c);
}

// StartRental makes a rental and moves a bike and an account; EndRental
// moves all three.
const std::string kRentals =
    "entity Bike \"B\" { id: Int @pk status: Enum(docked, rented) }\n"
    "entity Account \"A\" { id: Int @pk status: Enum(active, riding) }\n"
    "entity Rental \"R\" { id: Int @pk status: Enum(started, ended) }\n"
    "usecase StartRental \"S\"\nusecase EndRental \"E\"\nevent Started \"S\"\nevent Ended \"E\"\n"
    "creates(StartRental, Rental)\nraises(StartRental, Started)\nraises(EndRental, Ended)\n"
    "transitions(Bike.status, Started, docked -> rented)\ntransitions(Account.status, Started, active -> riding)\n"
    "transitions(Rental.status, Ended, started -> ended)\ntransitions(Bike.status, Ended, rented -> docked)\n"
    "transitions(Account.status, Ended, riding -> active)\n";

// Through a third entity each pair one relation joins is tied on its own;
// the note says every tie of the run once, in one line.
TEST(TlaTies, ThroughAThirdEntity) {
  // The relations are left to each case, and the rule can read Rental from Bike only through the
  // one the case declares. As no `has` or `none` reads Rental from Account, the `full` warning for
  // StartRental names Bike alone as owner, although the new rental belongs to an account too.
  const std::string rental = kRentals + "when(Bike, status == rented).has(Rental, status == started)\n";
  // EndRental may end a rental beyond those held, of the bike and the
  // account it moves.
  const std::string on_beyond =
      "usecase EndRental works on rows of Rental, which may be rows beyond those the module holds: it runs on such "
      "a row all the same (EndRental_Rental_beyond), changing the rest as it does and leaving that row alone, though "
      "the module cannot tell whether that row could take the step: a counterexample through EndRental_Rental_beyond "
      "may be no run of the model (to check it, delete the rows of Rental that are done, so that their slots take "
      "new rows)";
  // EndRental may leave its three entities alone, tied to each other;
  // StartRental makes its rental only for a bike and an account it moves.
  const std::vector<std::string> warnings = {
      full("StartRental", "Rental", "two", "Bike"),
      "usecase EndRental moves Account and Bike and Rental in one run; where no row of Account or Bike or Rental "
      "related to the rows it works on can take its transitions, the model leaves open whether it runs: the module "
      "lets it run and change the rest (EndRental_partly_Account, EndRental_partly_Bike, "
      "EndRental_partly_Account_Bike, EndRental_partly_Rental, EndRental_partly_Account_Rental, "
      "EndRental_partly_Bike_Rental, EndRental_partly_Account_Bike_Rental), and weak fairness never forces such a "
      "run; where it leaves Rental alone, it works on rows of Account and Bike only where a made row of Rental joins "
      "them as the whole run ties them",
      on_beyond};
  // The two relations of Rental are kept in separate variables, Rental_owner for the bike and
  // Rental_owner_Account for the account, and each tie sets or tests its own. In the first case
  // all three entities may stay and are tied together, which gives 2 * 2 * 2 - 1 = 7 actions. In
  // the second the new receipt needs a moved rental, so Rental never stays; Bike and Account, tied
  // only through it, then share the single EndRental_partly.
  const TieCase cases[] = {
      {"a rental belongs to its bike and to its account",
       rental + "relate(Rental, Bike, N:1)\nrelate(Rental, Account, N:1)\n",
       {"    /\\ Rental_owner' = [Rental_owner EXCEPT ![r] = b]",
        "    /\\ Rental_owner_Account' = [Rental_owner_Account EXCEPT ![r] = a]", "    /\\ Rental_owner[r] = b",
        "    /\\ Rental_owner_Account[r] = a",
        // A rental stays where none of the bike's and the account's can move
        // (and one joins them: see RunLeftOpenWorksOnTiedRows).
        "    /\\ ~(\\E r_2_2 \\in Rental_Ids: ((Rental_owner_Account[r_2_2] = a) /\\ (Rental_owner[r_2_2] = b)) /\\ "
        "((Rental_made[r_2_2]) /\\ (Rental_status[r_2_2] = \"started\")))",
        // A rental beyond those held is of the bike the run moves.
        "    /\\ Rental_beyond_of_Bike' = [Rental_beyond_of_Bike EXCEPT ![b] = TRUE]"},
       // Where no bike can move, no rental is made: it would be of no bike.
       {"StartRental_partly ==", "    /\\ IF ~(\\E b_2 \\in Bike_Ids: (Bike_status[b_2] = \"docked\")) THEN (\\E v \\in "
                                 "Bike_Ids: Rental_owner' = [Rental_owner EXCEPT ![r] = v]) ELSE (Rental_owner' = "
                                 "[Rental_owner EXCEPT ![r] = b])"},
       warnings,
       {note("StartRental", "the row of Rental it makes belongs to the row of Account it moves and to the row of "
                            "Bike it moves"),
        note("EndRental",
             "the row of Rental it moves belongs to the row of Account it moves and to the row of Bike it moves")}},
      {"the words of a 1:1 beside an N:1, and of two members",
       rental + "relate(Rental, Bike, N:1)\nrelate(Rental, Account, 1:1).optional()\n"
                "entity Receipt \"P\" { id: Int @pk }\ncreates(EndRental, Receipt)\nrelate(Receipt, Rental, N:1)\n",
       {},
       {},
       // The receipt is made for the rental the run moves: the rental never
       // stays.
       {full("StartRental", "Rental", "two", "Bike"),
        "usecase EndRental moves Account and Bike in one run; where no row of Account or Bike related to the rows it "
        "works on can take its transitions, the model leaves open whether it runs: the module lets it run and change "
        "the rest (EndRental_partly), and weak fairness never forces such a run; the row of Receipt it makes belongs "
        "to the row of Rental it moves, so it does not run where no row of Rental can take its transitions",
        on_beyond, full("EndRental", "Receipt")},
       {note("StartRental", "the row of Rental it makes is the partner of the row of Account it moves (of none "
                            "where another row of Rental already is) and belongs to the row of Bike it moves"),
        note("EndRental", "the row of Receipt it makes belongs to the row of Rental it moves; the row of Rental it "
                          "moves is the partner of the row of Account it moves and belongs to the row of Bike it "
                          "moves")}},
  };
  // Uses the same checks as the cases with two entities, so here too the warnings and notes must
  // match in full, including the list of the seven actions.
  for (const TieCase& c : cases) expect_tie_case(c);
}

// The lines of the action `name` in `module`, from its head to the blank
// line after it.
std::vector<std::string> action_lines(const std::string& module, const std::string& name) {
  // Stays empty where the module has no such action, which a caller can tell from an action that
  // is there: a found action gives at least its head line.
  std::vector<std::string> lines;
  // The " ==" and the newline after the name keep one action from being taken for another whose
  // name begins the same: EndRental_partly is not found at the head of EndRental_partly_Rental. An
  // action that takes parameters would not be found, since its head has them between the name and
  // the "==".
  const size_t head = module.find("\n" + name + " ==\n");
  if (head == std::string::npos) return lines;
  // Starts one past the newline that the search matched, so the first line collected is the head
  // itself and not an empty one, which would end the loop at once.
  for (size_t at = head + 1; at < module.size();) {
    // On a last line with no newline, `find` gives npos; the minimum turns that into the module's
    // size, so the line is cut at the end of the text and `at` then lies beyond it and ends the
    // loop.
    const size_t end = std::min(module.find('\n', at), module.size());
    // Two newlines in a row mean an empty line, the end of the action. A line of spaces alone
    // would not end it.
    if (end == at) break;
    lines.push_back(module.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A run left open works on the rows its whole run would tie: a row of an
// entity it leaves alone is tied to the rows it works on directly or
// through rows of others it leaves alone, and where those lie between rows
// it works on, made rows of them join those rows. EndRental moves a rental,
// its bike and its account; the rental lies between the other two.
TEST(TlaTies, RunLeftOpenWorksOnTiedRows) {
  // Both relations start at Rental, so Bike and Account are tied to each other only through a
  // rental. That is what makes it matter which entities a run leaves alone: without Rental,
  // nothing ties the two rows it still works on directly.
  const std::string rental = kRentals + "relate(Rental, Bike, N:1)\nrelate(Rental, Account, N:1)\n";
  // Gives two rows of each entity, where "some rental" and "the rental of this bike" differ and
  // the expected lines have to quantify over Rental_Ids.
  const std::string two_rows = "when(Bike, status == rented).has(Rental, status == started)\n";
  // Gives one row of each entity. The relations are not optional, so made rows belong together
  // without a condition, and the quantified tests shrink to whether the one rental is made.
  const std::string one_row = "forbidden(Bike, status == rented)\n";
  // Bike and Account updated: only the rental may stay, in one action.
  const std::string updated = "updates(EndRental, Bike)\nupdates(EndRental, Account)\n";
  // Unlike TieCase, this looks inside one action. The same line can be required in one action and
  // wrong in its neighbour: `Rental_made[r]` must stand in EndRental_partly_Rental and must not in
  // EndRental_partly_Account_Rental, so a search of the whole module would prove nothing.
  struct Case {
    const char* name;
    std::string model;
    std::string action;
    std::vector<std::string> lines;   // each a line of the action
    std::vector<std::string> absent;  // none of them
  };
  // With only Rental left alone, the run works on a and b, and a made rental r must join them: one
  // of both that has already ended will do, as the first line forbids only a started one. With
  // Account and Rental left alone, b is the only row worked on, so there is nothing to join and no
  // rental is required; an account a_2 then counts as tied only if a made rental belongs to both
  // a_2 and b, and only such an account must be unable to move.
  const Case cases[] = {
      {"the bike and the account it moves are joined by a made rental that cannot move",
       rental + two_rows,
       "EndRental_partly_Rental",
       {"    /\\ ~(\\E r_2_2 \\in Rental_Ids: ((Rental_owner_Account[r_2_2] = a) /\\ (Rental_owner[r_2_2] = b)) /\\ "
        "((Rental_made[r_2_2]) /\\ (Rental_status[r_2_2] = \"started\")))",
        "    /\\ Rental_made[r]", "    /\\ Rental_owner_Account[r] = a", "    /\\ Rental_owner[r] = b"},
       {}},
      {"an account left alone is one a rental of the bike it moves joins it to; no rental need join",
       rental + two_rows,
       "EndRental_partly_Account_Rental",
       {"    /\\ ~(\\E a_2 \\in Account_Ids: (\\E r_2_2 \\in Rental_Ids: (Rental_made[r_2_2]) /\\ "
        "(Rental_owner_Account[r_2_2] = a_2) /\\ (Rental_owner[r_2_2] = b)) /\\ (Account_status[a_2] = \"riding\"))",
        "    /\\ ~(\\E r_2_2 \\in Rental_Ids: (Rental_owner[r_2_2] = b) /\\ ((Rental_made[r_2_2]) /\\ "
        "(Rental_status[r_2_2] = \"started\")))"},
       {"    /\\ Rental_made[r]", "    /\\ Rental_owner[r] = b"}},
      {"with one row each, the rental between is made",
       rental + one_row,
       "EndRental_partly_Rental",
       {"  /\\ ~(((Rental_made) /\\ (Rental_status = \"started\")))", "  /\\ Rental_made"},
       {}},
      {"with one row each, an account left alone is tied to the bike where the rental is made",
       rental + one_row,
       "EndRental_partly_Account_Rental",
       {"  /\\ ~(Rental_made /\\ (Account_status = \"riding\"))"},
       {"  /\\ Rental_made"}},
      {"where only the rental may stay, the way that leaves it alone takes a made rental of both",
       rental + updated + two_rows,
       "EndRental_partly",
       {"    /\\ ((Rental_made[r]) /\\ (Rental_status[r] = \"started\") /\\ (Rental_status' = [Rental_status EXCEPT "
        "![r] = \"ended\"]) /\\ ((Rental_owner_Account[r] = a) /\\ (Rental_owner[r] = b))) \\/ (~(\\E r_2_2 \\in "
        "Rental_Ids: ((Rental_owner_Account[r_2_2] = a) /\\ (Rental_owner[r_2_2] = b)) /\\ ((Rental_made[r_2_2]) /\\ "
        "(Rental_status[r_2_2] = \"started\"))) /\\ Rental_made[r] /\\ Rental_owner_Account[r] = a /\\ "
        "Rental_owner[r] = b /\\ UNCHANGED Rental_status)"},
       {}},
      {"and so with one row each",
       rental + updated + one_row,
       "EndRental_partly",
       {"  /\\ ((Rental_made) /\\ (Rental_status = \"started\") /\\ (Rental_status' = \"ended\")) \\/ "
        "(~(((Rental_made) /\\ (Rental_status = \"started\"))) /\\ Rental_made /\\ UNCHANGED Rental_status)"},
       {}},
  };
  for (const Case& c : cases) {
    const TlaExport out = export_text(c.model);
    const std::vector<std::string> lines = action_lines(out.module, c.action);
    // Has to be fatal: with no lines, each check of `absent` would pass although the action is not
    // there. It leaves the whole test, so the cases after it and the check of the warning below
    // are not reached.
    ASSERT_FALSE(lines.empty()) << c.name << ": no action " << c.action << " in\n" << out.module;
    // Used in the failure messages alone; the checks compare the separate lines. It shows just the
    // action, which is far shorter than the module.
    const std::string text = fmt::format("{}", fmt::join(lines, "\n"));
    // Compares for equality with a full line of the action, so a longer conjunct that merely
    // contains the expected text does not count.
    for (const std::string& line : c.lines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << c.name << ": no line\n"
                                                                          << line << "\nin\n"
                                                                          << text;
    // Keeps the condition from being too strong: a run that leaves Account and Rental alone would
    // wrongly be shut out where the bike has no rental if the module asked for a made one.
    for (const std::string& line : c.absent)
      EXPECT_EQ(std::find(lines.begin(), lines.end(), line), lines.end()) << c.name << ": a line\n"
                                                                          << line << "\nin\n"
                                                                          << text;
  }
  // The warning says which rows a run that leaves the rental alone works on.
  const TlaExport out = export_text(rental + two_rows);
  // Names Account and Bike, the rows still worked on, as the ones to be joined. The other choices
  // get no such sentence, since a run that leaves Account or Bike alone too has no two rows for a
  // rental to lie between.
  const std::string joined = "; where it leaves Rental alone, it works on rows of Account and Bike only where a made "
                             "row of Rental joins them as the whole run ties them";
  // Tests just the beginning and the end of the warning, so that this test does not depend on the
  // list of action names between them, which ThroughAThirdEntity checks in full. As the text must
  // end with the sentence, nothing may follow it.
  EXPECT_TRUE(std::any_of(out.warnings.begin(), out.warnings.end(), [&](const std::string& warning) {
    return warning.starts_with("usecase EndRental moves") && warning.ends_with(joined);
  })) << fmt::format("{}", fmt::join(out.warnings, "\n"));
}

// What a use case sets beside the transitions of an entity it moves by
// them alone is no update of it: where no row can move, the model leaves
// open whether it runs, and Start makes its card all the same.
TEST(TlaTies, SetsBesideTransitionsLeaveTheEntityOpen) {
  // Start both raises Began, which moves a job from open to started, and sets the same status, but
  // no `updates(Start, Job)` is declared. The second use case makes jobs and updates cards. The
  // `forbidden` rule asks for one row of each entity, so the expected line below has no row index.
  const TlaExport out = export_text(
      "entity Job \"J\" { id: Int @pk status: Enum(open, started) }\n"
      "entity Card \"C\" { id: Int @pk status: Enum(blank, issued) }\nusecase Start \"S\"\nusecase Open \"O\"\n"
      "event Began \"B\"\ncreates(Start, Card)\nraises(Start, Began)\ntransitions(Card.status, Began, blank -> issued)\n"
      "transitions(Job.status, Began, open -> started)\nsets(Start, Job, status == started)\ncreates(Open, Job)\n"
      "updates(Open, Card)\nforbidden(Card, status == issued)\n");
  // That there is a Start_partly at all is half of what is tested: were the `sets` read as an
  // update, Job would not be left open. If the action is missing, the list is empty, the search
  // below fails and the module is printed.
  const std::vector<std::string> lines = action_lines(out.module, "Start_partly");
  // Three ways for the job, of which the first two, the transition and the set, both need a made
  // job that is open. For a job already started they are false, while the third holds: no
  // transition is possible and Job_status is unchanged, so the rest of the action can still make
  // the card. For an open job the third is false, so the run cannot pass it by.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "  /\\ ((((Job_made) /\\ (Job_status = \"open\") /\\ (Job_status' = \"started\")) \\/ "
                      "((Job_made) /\\ (Job_status \\in {\"open\"}) /\\ (Job_status' = \"started\")))) \\/ "
                      "(~(((Job_made) /\\ (Job_status = \"open\"))) /\\ UNCHANGED Job_status)"),
            lines.end())
      << out.module;
}

// TLC's verdict through the built binary: a rental is of the bike its run
// rents, so a started rental's bike is rented; where two relations join the
// two, nothing ties them and the rule breaks.
class TlaTiesVerify : public TempDirTest {};

// Checks the meaning of the ties and not their wording: the same model is verified twice, and one
// added relation between Rental and Bike is all that turns the answer around.
TEST_F(TlaTiesVerify, TlcReadsTheTies) {
  TROVLET_NEEDS_TLC();
  // With the tie, StartRental takes a docked bike b, rents it and makes a started rental of b, and
  // EndRental ends a rental and docks that rental's own bike, so a started rental keeps a rented
  // one. Without it, the new rental may belong to another bike that is still docked, which breaks
  // the rule in a single step.
  const std::string rentals =
      "entity Bike \"B\" { id: Int @pk status: Enum(docked, rented) }\n"
      "entity Rental \"R\" { id: Int @pk status: Enum(started, ended) }\n"
      "usecase StartRental \"S\"\nusecase EndRental \"E\"\nevent Started \"S\"\nevent Ended \"E\"\n"
      "creates(StartRental, Rental)\nraises(StartRental, Started)\nraises(EndRental, Ended)\n"
      "transitions(Bike.status, Started, docked -> rented)\ntransitions(Rental.status, Ended, started -> ended)\n"
      "transitions(Bike.status, Ended, rented -> docked)\nrelate(Rental, Bike, N:1)\n"
      "when(Rental, status == started).has(Bike, status == rented)\n";
  // `answer` is the word `verify_answer` is expected to read from the output; it also decides
  // below whether the note about ties must be there.
  struct Case {
    const char* name;
    std::string model;
    const char* answer;
  } cases[] = {
      {"tied", rentals, "ok"},
      {"joined by two relations", rentals + "relate(Bike, Rental, N:M)\n", "violated"},
  };
  std::vector<std::string> models;
  // Keeps the order of `cases`, since the results are matched to their cases by position alone.
  for (const Case& c : cases) models.push_back(c.model);
  const std::vector<std::optional<ProcessOutput>> runs = verify_each(dir_, models);
  for (size_t i = 0; i < runs.size(); ++i) {
    const Case& c = cases[i];
    const std::optional<ProcessOutput>& run = runs[i];
    // Fatal because the lines after it dereference `run`: an empty optional there would be
    // undefined behaviour instead of a failed test.
    ASSERT_TRUE(run) << c.name;
    // The check after this one compares two booleans, so it works both ways: the note must be in
    // the error output of the tied model and must not be in that of the model with two relations.
    // The string_view makes the comparison with "ok" one of text; two `const char*` would be
    // compared by address.
    EXPECT_EQ(verify_answer(*run), c.answer) << c.name << "\n" << run->out << run->err;
    // verify says the ties as export does.
    EXPECT_EQ(run->err.find("note: usecase StartRental ties the rows it works on: the row of Rental it makes belongs "
                            "to the row of Bike it moves\n") != std::string::npos,
              std::string_view(c.answer) == "ok")
        << c.name << "\n" << run->err;
  }
}

}  // namespace
}  // namespace trovlet::tla_ties_test
