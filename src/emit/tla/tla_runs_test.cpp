// verify's runs: each rule on the module of its own cone, those with one
// cone together, and what each run names. TLC judges the modules in
// tests/verify_cone_test.cpp.
#include "emit/tla/tla_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "core/state/entity_lifecycle.h"
#include "core/testing/statement_tables.h"
#include "emit/tla/tla_build.h"
#include "emit/tla/tla_warnings.h"

namespace trovlet {
namespace {

// A desk where a Ticket closes only while its Agent is ready, an Agent
// gets ready only while the Room is taken (the closure has two levels),
// and a Lamp nothing else reads. Ready comes first, so that one pass over
// the steps in order does not reach the Room. `rules` at the end.
std::string desk(std::string_view rules) {
  return std::string(R"(entity Ticket "Ticket" {
  id: Int @pk
  status: Enum(open, closed)
}
entity Agent "Agent" {
  id: Int @pk
  status: Enum(new, ready)
}
entity Room "Room" {
  id: Int @pk
  status: Enum(free, taken)
}
entity Lamp "Lamp" {
  id: Int @pk
  status: Enum(off, on)
}
usecase Ready "Ready"
usecase Close "Close"
usecase Book "Book"
usecase Switch "Switch"
event Closed "Closed"
event Readied "Readied"
event Booked "Booked"
event Switched "Switched"
raises(Close, Closed)
transitions(Ticket.status, Closed, open -> closed)
transitions(Agent.status, Closed, ready -> ready)
raises(Ready, Readied)
transitions(Agent.status, Readied, new -> ready)
transitions(Room.status, Readied, taken -> taken)
raises(Book, Booked)
transitions(Room.status, Booked, free -> taken)
raises(Switch, Switched)
transitions(Lamp.status, Switched, off -> on)
)") + std::string(rules) + "\n";
}

struct Runs {
  std::vector<std::vector<std::string>> checks;  // each run's checks
  std::vector<std::string> modules;
  std::vector<std::vector<std::string>> usecases;
};

Runs runs_of(const std::string& model, double split_above = 0) {
  testing::BuiltModel built = testing::build_texts({{"m.trov", model}});
  EXPECT_EQ(built.diagnostics.find("error"), std::string::npos) << built.diagnostics;
  const TlaExport out = emit_tla(TlaEmitter{.include_data_axes = true, .only_cone = true, .split_above = split_above},
                                 built.build.model, EmitOptions{}, "M");
  Runs runs;
  for (const TlaRunExport& run : out.runs) {
    runs.checks.emplace_back();
    for (const TlaCheckName& check : run.checks) runs.checks.back().push_back(check.name);
    runs.modules.push_back(run.module);
    runs.usecases.emplace_back();
    for (const TlaUseCaseActions& usecase : run.usecase_actions) runs.usecases.back().push_back(usecase.usecase);
  }
  return runs;
}

// The variables a module declares.
std::string variables_of(const std::string& module) {
  const size_t at = module.find("VARIABLES ");
  return at == std::string::npos ? "" : module.substr(at + 10, module.find('\n', at) - at - 10);
}

TEST(TlaRuns, EachRuleOnTheModuleOfItsOwnCone) {
  const Runs runs = runs_of(desk("forbidden(Ticket, status == closed)\nforbidden(Lamp, status == on)\n"
                                 "invariant(Ticket).when(status == closed).then(status == closed)\n"
                                 "property LampOn eventually(Lamp.status == on)"));
  // The two Ticket rules share one cone; the property under fairness runs
  // alone, on the use cases that change what it reads. Entities come in id
  // order.
  ASSERT_EQ(runs.checks.size(), 3u);
  EXPECT_EQ(runs.checks[0], (std::vector<std::string>{"Forbidden_Lamp_0"}));
  EXPECT_EQ(runs.checks[1], (std::vector<std::string>{"Inv_Ticket_0", "Forbidden_Ticket_0"}));
  EXPECT_EQ(runs.checks[2], (std::vector<std::string>{"LampOn"}));
  // Two levels of closure: the Ticket's step reads the Agent, the Agent's
  // the Room; the Lamp is no part of it.
  EXPECT_EQ(variables_of(runs.modules[0]), "Lamp_status");
  EXPECT_EQ(variables_of(runs.modules[1]), "Agent_status, Room_status, Ticket_status");
  EXPECT_EQ(variables_of(runs.modules[2]), "Lamp_status");
  EXPECT_EQ(runs.usecases[0], (std::vector<std::string>{"Switch"}));
  EXPECT_EQ(runs.usecases[1], (std::vector<std::string>{"Ready", "Close", "Book"}));
  // Only the property's run is under fairness, and each run's configuration
  // names each rule, so that TLC says which breaks.
  EXPECT_EQ(runs.modules[1].find("WF_vars("), std::string::npos);
  EXPECT_NE(runs.modules[2].find("WF_vars(Run_Switch)"), std::string::npos);
  EXPECT_NE(runs.modules[1].find("---- MODULE M_Inv_Ticket_0 ----"), std::string::npos);
}

// The use cases whose fairness the module asks, in its order: the last
// `Run_` name of each conjunct of Spec.
std::vector<std::string> fair_usecases(const std::string& module) {
  std::vector<std::string> names;
  for (size_t at = module.find("\n  /\\ "); at != std::string::npos; at = module.find("\n  /\\ ", at + 1)) {
    const std::string line = module.substr(at + 1, module.find('\n', at + 1) - at - 1);
    const size_t run = line.rfind("Run_");
    if (run == std::string::npos) continue;
    size_t end = run + 4;
    while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
    names.push_back(line.substr(run + 4, end - run - 4));
  }
  return names;
}

// Each eventually and leads_to on the use cases that change what it reads,
// each of them whole: every column one writes (the note Ship writes, which
// nothing reads), and what decides whether one runs (the card Ship needs,
// and Issue, which makes it), with the fairness of those use cases only.
// The seats are in neither of the orders' runs, nor the orders in theirs:
// the watch the orders' property reads, which every action sets, pulls in
// no action that leaves the orders alone.
TEST(TlaRuns, EachPropertyOnTheUseCasesOfItsCone) {
  const Runs runs = runs_of(R"(entity Order "Order" {
  id: Int @pk
  status: Enum(placed, paid, shipped) @default(placed)
  note: Enum(short, long) @null
}
entity Seat "Seat" {
  id: Int @pk
  status: Enum(free, held) @default(free)
}
entity Card "Card" {
  id: Int @pk
}
usecase Place "Place"
usecase Pay "Pay"
usecase Ship "Ship"
usecase AddSeat "Add a seat"
usecase Hold "Hold"
usecase Release "Release"
usecase Issue "Issue"
usecase Cancel "Cancel"
event Paid "Paid"
event Shipped "Shipped"
event Held "Held"
event Released "Released"
creates(Place, Order)
creates(AddSeat, Seat)
creates(Issue, Card)
raises(Pay, Paid)
raises(Ship, Shipped)
raises(Hold, Held)
raises(Release, Released)
transitions(Order.status, Paid, placed -> paid)
transitions(Order.status, Shipped, paid -> shipped)
transitions(Seat.status, Held, free -> held)
transitions(Seat.status, Released, held -> free)
sets(Ship, Order, note == present)
updates(Ship, Card)
deletes(Cancel, Order)
property PaidShips leads_to(Order.status == paid, Order.status == shipped)
property SeatsFree leads_to(Seat.status == held, Seat.status == free)
)");
  ASSERT_EQ(runs.checks.size(), 2u);
  EXPECT_EQ(runs.checks[0], (std::vector<std::string>{"PaidShips"}));
  EXPECT_EQ(variables_of(runs.modules[0]), "Card_made, Order_status, Order_note, Order_made, PaidShips_waiting");
  EXPECT_EQ(fair_usecases(runs.modules[0]), (std::vector<std::string>{"Place", "Pay", "Ship", "Issue", "Cancel"}));
  EXPECT_EQ(runs.checks[1], (std::vector<std::string>{"SeatsFree"}));
  EXPECT_EQ(variables_of(runs.modules[1]), "Seat_status, Seat_made");
  EXPECT_EQ(fair_usecases(runs.modules[1]), (std::vector<std::string>{"AddSeat", "Hold", "Release"}));
}

TEST(TlaRuns, OneRunWhereTheModuleIsSmallOrTheConesCoincide) {
  const std::string two_cones = desk("forbidden(Ticket, status == closed)\nforbidden(Lamp, status == on)");
  EXPECT_EQ(runs_of(two_cones, 1e9).checks,
            (std::vector<std::vector<std::string>>{{"Forbidden_Lamp_0", "Forbidden_Ticket_0"}}));
  EXPECT_EQ(runs_of(two_cones).checks.size(), 2u);
  EXPECT_EQ(runs_of(desk("forbidden(Room, status == taken)\nrequired(Room, status == free)")).checks,
            (std::vector<std::vector<std::string>>{{"Forbidden_Room_0", "Required_Room_0"}}));
  // No rule: one run, of nothing.
  EXPECT_EQ(runs_of(desk("")).checks.size(), 1u);
}

// An after-assertion that a step of its use case contradicts (Close leaves
// the Agent ready) is checked in a run of its own, which says what that
// step leaves: its counterexample is foreseen and stops no other check.
// However the other checks are cut into runs.
TEST(TlaRuns, AContradictedAssertionRunsAlone) {
  const std::string rules = "forbidden(Ticket, status == closed)\nforbidden(Lamp, status == on)\n"
                            "after(Close).assert(Agent.status == new)\nforbidden(Agent, status == ready)\n";
  const std::string across = "forbidden(Room, Lamp, Room.status == taken, Lamp.status == on)\n";
  struct Case {
    const char* name;
    std::string model;
    double split_above;
    std::vector<std::vector<std::string>> checks;
  };
  const Case cases[] = {
      {"a small module: the other checks together", desk(rules), 1e9,
       {{"Forbidden_Agent_0", "Forbidden_Lamp_0", "Forbidden_Ticket_0"}, {"AfterAssert_Close_0"}}},
      {"cut by cone: not with the rule of the same cone", desk(rules), 0,
       {{"Forbidden_Agent_0", "Forbidden_Ticket_0"}, {"Forbidden_Lamp_0"}, {"AfterAssert_Close_0"}}},
      {"a form with one row of each, beside a rule over several entities", desk(rules + across), 1e9,
       {{"Forbidden_Agent_0", "Forbidden_Lamp_0", "Forbidden_Ticket_0"},
        {"CrossForbidden_0"},
        {"AfterAssert_Close_0"}}},
  };
  for (const Case& c : cases) {
    testing::BuiltModel built = testing::build_texts({{"m.trov", c.model}});
    ASSERT_EQ(built.diagnostics.find("error"), std::string::npos) << c.name << built.diagnostics;
    const TlaEmitter emitter{.include_data_axes = true, .only_cone = true, .split_above = c.split_above};
    const TlaExport out = emit_tla(emitter, built.build.model, EmitOptions{}, "M");
    for (const std::string& warning : out.warnings) EXPECT_FALSE(is_fatal_tla_warning(warning)) << c.name << warning;
    std::vector<std::vector<std::string>> checks;
    for (const TlaRunExport& run : out.runs) {
      checks.emplace_back();
      for (const TlaCheckName& check : run.checks) {
        checks.back().push_back(check.name);
        EXPECT_EQ(check.contradicted_by,
                  check.name == "AfterAssert_Close_0" ? "Close's step leaves Agent.status == ready" : "")
            << c.name;
      }
    }
    EXPECT_EQ(checks, c.checks) << c.name;
  }
}

// Each check names the rule it comes from, so that a counterexample can
// quote it and say where it was written: a rule over several entities too,
// which the module defines outside every entity. In any order of the runs.
TEST(TlaRuns, ChecksNameTheirRules) {
  testing::BuiltModel built = testing::build_texts(
      {{"m.trov", desk("forbidden(Lamp, status == on)\nforbidden(Ticket, status == closed)\n"
                       "after(Switch).assert(Lamp.status == on)\n"
                       "forbidden(Ticket, Lamp, Ticket.status == closed, Lamp.status == on)")}});
  ASSERT_EQ(built.diagnostics.find("error"), std::string::npos) << built.diagnostics;
  const TlaExport out =
      emit_tla(TlaEmitter{.include_data_axes = true, .only_cone = true, .split_above = 0}, built.build.model,
               EmitOptions{}, "M");
  std::vector<std::pair<std::string, std::string>> named;
  for (const TlaRunExport& run : out.runs)
    for (const TlaCheckName& check : run.checks) {
      ASSERT_TRUE(check.rule) << check.name;
      const std::optional<SourceSpan> span = built.build.model.rule_spans.find(*check.rule);
      ASSERT_TRUE(span) << check.name;
      const std::string_view text = built.sources.files[span->file].text();
      named.emplace_back(check.name, std::string(text.substr(span->start, span->end - span->start)));
    }
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, (std::vector<std::pair<std::string, std::string>>{
                       {"AfterAssert_Switch_0", "after(Switch).assert(Lamp.status == on)"},
                       {"CrossForbidden_0", "forbidden(Ticket, Lamp, Ticket.status == closed, Lamp.status == on)"},
                       {"Forbidden_Lamp_0", "forbidden(Lamp, status == on)"},
                       {"Forbidden_Ticket_0", "forbidden(Ticket, status == closed)"}}));
}

// Each check is read with two rows of the entities it relates itself, and
// one of every other: a rule of one entity whose cone is that of a rule over
// several has a run of its own with one ticket; the rule over tickets and
// agents holds two of each, one room; a second rule over several entities
// relates its own.
TEST(TlaRuns, TwoRowsOnlyOfWhatTheRuleItselfRelates) {
  const Runs runs = runs_of(desk("forbidden(Ticket, status == closed)\nforbidden(Lamp, status == on)\n"
                                 "forbidden(Ticket, Agent, Ticket.status == closed, Agent.status == new)\n"
                                 "forbidden(Agent, Room, Agent.status == ready, Room.status == free)"));
  ASSERT_EQ(runs.checks.size(), 4u);
  EXPECT_EQ(runs.checks[0], (std::vector<std::string>{"Forbidden_Lamp_0"}));
  EXPECT_EQ(runs.checks[1], (std::vector<std::string>{"Forbidden_Ticket_0"}));
  EXPECT_EQ(runs.checks[2], (std::vector<std::string>{"CrossForbidden_0"}));
  EXPECT_EQ(runs.checks[3], (std::vector<std::string>{"CrossForbidden_1"}));
  for (size_t r : {0, 1}) EXPECT_EQ(runs.modules[r].find("InstanceCount"), std::string::npos) << runs.modules[r];
  EXPECT_EQ(variables_of(runs.modules[0]), "Lamp_status");
  EXPECT_EQ(variables_of(runs.modules[1]), "Agent_status, Room_status, Ticket_status");
  // Two tickets and two agents, one room; then two agents and two rooms, one ticket.
  EXPECT_EQ(variables_of(runs.modules[2]), "Agent_status, Room_status, Ticket_status");
  for (const char* ids : {"Agent_Ids == 1..InstanceCount\n", "Ticket_Ids == 1..InstanceCount\n", "Room_Ids == {1}\n"})
    EXPECT_NE(runs.modules[2].find(ids), std::string::npos) << ids << runs.modules[2];
  for (const char* ids : {"Agent_Ids == 1..InstanceCount\n", "Room_Ids == 1..InstanceCount\n", "Ticket_Ids == {1}\n"})
    EXPECT_NE(runs.modules[3].find(ids), std::string::npos) << ids << runs.modules[3];
}

// A rule of one entity, and a property, whose cones keep an
// entity a rule over several entities relates read one row of it: an order
// is placed only for a made customer, and customers are related to desks by
// another rule, which alone is read with two customers and two desks.
TEST(TlaRuns, OneRowOfWhatOnlyAnotherRuleRelates) {
  const Runs runs = runs_of(R"(entity Customer "Customer" {
  id: Int @pk
  note: Bool @default(false)
  tier: Enum(plain, gold) @default(plain)
}
entity Order "Order" {
  id: Int @pk
  status: Enum(draft, placed)
}
entity Desk "Desk" {
  id: Int @pk
  status: Enum(idle, busy)
}
usecase Register "Register"
usecase Place "Place"
usecase Work "Work"
event Placed "Placed"
event Worked "Worked"
creates(Register, Customer)
updates(Place, Customer)
sets(Place, Customer, note == true)
raises(Place, Placed)
transitions(Order.status, Placed, draft -> placed)
raises(Work, Worked)
transitions(Desk.status, Worked, idle -> busy)
forbidden(Order, status == placed)
forbidden(Customer, Desk, Customer.tier == gold, Desk.status == busy)
property Placing "An order is placed" eventually(Order.status == placed)
)");
  ASSERT_EQ(runs.checks.size(), 3u);
  EXPECT_EQ(runs.checks[0], (std::vector<std::string>{"Forbidden_Order_0"}));
  EXPECT_EQ(runs.checks[2], (std::vector<std::string>{"Placing"}));
  EXPECT_EQ(variables_of(runs.modules[0]), "Customer_made, Order_status");
  for (size_t r : {0, 2}) EXPECT_EQ(runs.modules[r].find("InstanceCount"), std::string::npos) << runs.modules[r];
  EXPECT_NE(runs.modules[1].find("Customer_Ids == 1..InstanceCount\n"), std::string::npos) << runs.modules[1];
  EXPECT_NE(runs.modules[1].find("Desk_Ids == 1..InstanceCount\n"), std::string::npos) << runs.modules[1];
}

// Runs whose cones differ only by what adds no states are one: a column no
// step writes keeps its starting value, and a cone within a larger one adds
// nothing to it.
TEST(TlaRuns, ConesThatAddNoStatesShareARun) {
  const std::string constant = R"(entity Shelf "Shelf" {
  id: Int @pk
  status: Enum(empty, full)
  label: Bool
}
usecase Fill "Fill"
event Filled "Filled"
raises(Fill, Filled)
transitions(Shelf.status, Filled, empty -> full)
)";
  EXPECT_EQ(runs_of(desk(constant + "forbidden(Ticket, status == closed)\nforbidden(Shelf, status == full)\n"
                                    "forbidden(Shelf, status == full, label == true)"))
                .checks,
            (std::vector<std::vector<std::string>>{{"Forbidden_Shelf_0", "Forbidden_Shelf_1"},
                                                   {"Forbidden_Ticket_0"}}));
  // The Room's cone is the Ticket's: Ready reads the Agent, Close the
  // Ticket.
  EXPECT_EQ(runs_of(desk("forbidden(Ticket, status == closed)\nforbidden(Room, status == taken)")).checks,
            (std::vector<std::vector<std::string>>{{"Forbidden_Room_0", "Forbidden_Ticket_0"}}));
  // A label that Fill writes doubles the states: the status alone is a run
  // of its own, though its cone lies within the other's, so that its
  // counterexample need not wait for the larger run; so it is where only
  // the larger run holds more states than the split threshold.
  for (double split_above : {0.0, 3.0})
    EXPECT_EQ(runs_of(desk(constant + "sets(Fill, Shelf, label == true)\nforbidden(Shelf, status == full)\n"
                                      "forbidden(Shelf, status == full, label == true)"),
                      split_above)
                  .checks,
              (std::vector<std::vector<std::string>>{{"Forbidden_Shelf_0"}, {"Forbidden_Shelf_1"}}))
        << split_above;
}

// A rule the module folds to a constant reads nothing: the smallest run
// decides it as well as the whole module would, and no larger run waits
// for it.
TEST(TlaRuns, ARuleThatReadsNothingGoesWithTheSmallestRun) {
  const std::string sign = "entity Sign \"Sign\" {\n  id: Int @pk\n  lit: Bool @null @default(true)\n}\n"
                           "forbidden(Sign, lit == present)\n";
  EXPECT_EQ(runs_of(desk(sign + "forbidden(Ticket, status == closed)\nforbidden(Lamp, status == on)")).checks,
            (std::vector<std::vector<std::string>>{{"Forbidden_Lamp_0", "Forbidden_Sign_0"}, {"Forbidden_Ticket_0"}}));
  // Alone, it has the whole module to itself.
  EXPECT_EQ(runs_of(desk(sign)).checks, (std::vector<std::vector<std::string>>{{"Forbidden_Sign_0"}}));
}

struct BoundCase {
  const char* name;
  std::string model;
  double states;
};

// The states a module may hold, as the runs are ordered by it.
TEST(TlaRuns, StateBound) {
  const std::string lamp = R"(entity Lamp "Lamp" {
  id: Int @pk
  status: Enum(off, on, broken)
  note: Bool
  fixed: Date @default("2024-01-01")
}
usecase Switch "Switch"
event Switched "Switched"
raises(Switch, Switched)
transitions(Lamp.status, Switched, off -> on)
)";
  // A variable takes the values it starts with and those the steps write:
  // the lamp is off or on, never broken.
  const BoundCase cases[] = {
      // The note no step writes keeps its starting value.
      {"a column no step writes", lamp + "forbidden(Lamp, status == on)\nforbidden(Lamp, note == true)", 2},
      {"a column a step writes", lamp + "sets(Switch, Lamp, note == true)\nforbidden(Lamp, note == true)", 4},
      // Before a lamp is made its slot holds no row: one state more, not
      // twice as many; the note a new lamp takes is the one it starts with.
      {"a slot that holds no row", lamp + "usecase Buy \"Buy\"\ncreates(Buy, Lamp)\nforbidden(Lamp, status == on)", 3},
      // A date that starts anywhere in IntRange (0..5) and stays, and the
      // clock, which goes from 0 to 5.
      {"the clock", lamp + "forbidden(Lamp, fixed > now)", 2 * 6 * 6},
      // Two rows of each in the module `export` writes; nothing moves a desk.
      {"two rows", lamp + "entity Desk \"Desk\" {\n  id: Int @pk\n  status: Enum(free, used)\n}\n"
                          "forbidden(Lamp, Desk, Lamp.status == on, Desk.status == used)",
       4},
  };
  for (const BoundCase& c : cases) {
    testing::BuiltModel built = testing::build_texts({{"m.trov", c.model}});
    ASSERT_EQ(built.diagnostics.find("error"), std::string::npos) << c.name << built.diagnostics;
    std::vector<std::string> warnings;
    const TlaModel model = build_tla_model(built.build.model, entity_lifecycles(built.build.model), true, warnings);
    EXPECT_EQ(tla_state_bound(model), c.states) << c.name;
  }
}

}  // namespace
}  // namespace trovlet
