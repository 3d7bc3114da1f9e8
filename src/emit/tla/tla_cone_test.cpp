// What `verify`'s module leaves out: what no rule or property reads, and
// nothing that decides whether a step that changes what they read runs.
// TLC judges the modules themselves in tests/verify_truth.
#include "emit/tla/tla_export.h"

#include <gtest/gtest.h>

#include "core/testing/statement_tables.h"
#include "emit/tla/tla_cone.h"
#include "emit/tla/tla_render.h"

namespace trovlet {
namespace {

// Two entities: a Note that sets an unread Bool, a Ship that makes a
// shipment, and `rules` at the end.
std::string shop(std::string_view relation, std::string_view rules) {
  return std::string(R"(entity Order "Order" {
  id: Int @pk
  status: Enum(draft, placed)
  note: Bool @default(false)
}
entity Shipment "Shipment" {
  id: Int @pk
  status: Enum(preparing, sent)
}
)") + std::string(relation) +
         R"(
usecase Place "Place"
usecase Ship "Ship"
usecase Note "Note"
event Placed "Placed"
event Sent "Sent"
raises(Place, Placed)
raises(Ship, Sent)
creates(Ship, Shipment)
transitions(Order.status, Placed, draft -> placed)
transitions(Shipment.status, Sent, preparing -> sent)
updates(Note, Order)
sets(Note, Order, note == true)
)" + std::string(rules) +
         "\n";
}

// Orders with payments, which a rule relates, and shipments made with a
// 1:1 partner by `relation`, which nothing reads.
std::string partners(std::string_view relation) {
  return R"(entity Order "Order" {
  id: Int @pk
  status: Enum(draft, placed)
}
entity Payment "Payment" {
  id: Int @pk
  status: Enum(pending, captured)
}
entity Shipment "Shipment" {
  id: Int @pk
  status: Enum(preparing, sent)
}
relate(Payment, Order, N:1)
)" + std::string(relation) +
         R"(
usecase Ship "Ship"
usecase Send "Send"
event Sent "Sent"
raises(Send, Sent)
transitions(Shipment.status, Sent, preparing -> sent)
creates(Ship, Shipment)
when(Order, status == placed).none(Payment, status == pending)
property S always(Shipment.status == preparing or Shipment.status == sent)
)";
}

// A Lamp, and Loans that Lend makes with two dates it stamps from the
// clock; `rules` at the end.
std::string lamp_and_loans(std::string_view rules) {
  return std::string(R"(entity Lamp "Lamp" {
  id: Int @pk
  status: Enum(off, lit)
}
entity Loan "Loan" {
  id: Int @pk
  status: Enum(open, closed)
  due: Date
  opened: Date
}
usecase Switch "Switch"
usecase Lend "Lend"
event Switched "Switched"
raises(Switch, Switched)
transitions(Lamp.status, Switched, off -> lit)
creates(Lend, Loan)
sets(Lend, Loan, due >= now, true)
sets(Lend, Loan, opened <= now, true)
)") + std::string(rules) +
         "\n";
}

// WriteOff moves an invoice and its owner, whom it takes either way and
// marks in debt either way; Book needs an owner who is vip, and
// promotes them. `transitions`
// are the owner's ways, `rules` at the end.
std::string owners(std::string_view transitions, std::string_view rules) {
  return std::string(R"(entity Owner "Owner" {
  id: Int @pk
  status: Enum(active, blocked, promoted, vip)
  has_debt: Bool @default(false)
}
entity Appointment "Appointment" {
  id: Int @pk
  status: Enum(booked, done)
}
entity Invoice "Invoice" {
  id: Int @pk
  status: Enum(open, written_off)
}
usecase WriteOff "WriteOff"
usecase Book "Book"
event WrittenOff "WrittenOff"
event Booked "Booked"
raises(WriteOff, WrittenOff)
raises(Book, Booked)
transitions(Invoice.status, WrittenOff, open -> written_off)
sets(WriteOff, Owner, has_debt == true)
transitions(Appointment.status, Booked, booked -> done)
transitions(Owner.status, Booked, vip -> promoted)
)") + std::string(transitions) +
         "\n" + std::string(rules) + "\n";
}

struct ConeCase {
  const char* name;
  std::string model;
  std::string left_out;  // the module's line, or empty where nothing is left out
};

TEST(TlaCone, LeavesOutWhatNothingReads) {
  const std::string kLine = "\\* Left out: what no rule or property reads, directly or through a step: ";
  const std::string kHas = "when(Shipment, status == sent).has(Order, status == placed)";
  const std::string kShipments = "property S always(Shipment.status == preparing or Shipment.status == sent)";
  const ConeCase cases[] = {
      {"an unread column", shop("relate(Order, Shipment, 1:1)", kHas), kLine + "Order_note"},
      // Under weak fairness a use case stays whole or goes whole: Note,
      // which writes only the unread column, goes, and so does Ship.
      {"under fairness a use case that changes nothing read goes",
       shop("relate(Order, Shipment, 1:1)", "property P eventually(Order.status == placed)"),
       kLine + "Order_note, Shipment_status, Shipment_made"},
      // One that changes what is read keeps each column it writes, and the
      // use cases that write those: a run may take it for ever through the
      // note alone.
      {"and one that changes what is read keeps all it writes",
       shop("relate(Order, Shipment, 1:1)",
            "property P eventually(Order.status == placed)\nsets(Place, Order, note == true)"),
       kLine + "Shipment_status, Shipment_made"},
      {"no rule reads the order", shop("relate(Order, Shipment, 1:1)", kShipments), kLine + "Order_status, Order_note"},
      // Ship also moves an order: whether one can move decides the step.
      {"a guard of a step",
       shop("relate(Order, Shipment, 1:1)", kShipments + "\ntransitions(Order.status, Sent, draft -> placed)"),
       kLine + "Order_note"},
      // Place updates a customer, so one must be made: the made flag stays.
      {"a made flag that guards a step", R"(entity Customer "Customer" {
  id: Int @pk
  note: Bool @default(false)
}
entity Order "Order" {
  id: Int @pk
  status: Enum(draft, placed)
}
usecase Register "Register"
usecase Place "Place"
event Placed "Placed"
raises(Place, Placed)
creates(Register, Customer)
updates(Place, Customer)
sets(Place, Customer, note == true)
transitions(Order.status, Placed, draft -> placed)
property P always(Order.status == draft or Order.status == placed)
)",
       kLine + "Customer_note"},
      // No rule reads the partner a new shipment takes, which is none where
      // no order is free, whether the relation is optional or not: a 1:1
      // stops no step. The orders hold it, as the first entity.
      {"a mandatory partner does not decide whether the step runs", partners("relate(Order, Shipment, 1:1)"),
       kLine + "Order_partner"},
      {"nor does an optional one", partners("relate(Order, Shipment, 1:1).optional()"), kLine + "Order_partner"},
      // The clock goes where no kept text reads it, TickNow with it; a
      // creation that stamps a kept date from it reads it.
      {"no kept text reads the clock", lamp_and_loans("forbidden(Lamp, status == lit)"),
       kLine + "Loan_status, Loan_due, Loan_opened, Loan_made, now"},
      {"a kept creation stamps a date from the clock", lamp_and_loans("forbidden(Loan, due < opened)"),
       kLine + "Lamp_status, Loan_status"},
      // A column a kept step gives a value on each way of a choice goes, as
      // where the step has one way; the guard of each way stays.
      {"a column written on each way of a choice",
       owners("transitions(Owner.status, WrittenOff, active -> blocked)\n"
              "transitions(Owner.status, WrittenOff, promoted -> vip)",
              "forbidden(Appointment, status == done)"),
       kLine + "Owner_has_debt"},
      {"a column written on the one way", owners("transitions(Owner.status, WrittenOff, active -> blocked)",
                                                  "forbidden(Appointment, status == done)"),
       kLine + "Owner_has_debt"},
      // Whether WriteOff runs depends on the owner's ways: their guards stay.
      {"the guards of the ways", owners("transitions(Owner.status, WrittenOff, active -> blocked)\n"
                                        "transitions(Owner.status, WrittenOff, promoted -> vip)",
                                        "forbidden(Invoice, status == written_off)"),
       kLine + "Owner_has_debt"},
  };
  for (const ConeCase& c : cases) {
    testing::BuiltModel built = testing::build_texts({{"m.trov", c.model}});
    ASSERT_EQ(built.diagnostics.find("error"), std::string::npos) << c.name << built.diagnostics;
    const TlaExport cone = emit_tla(TlaEmitter{.include_data_axes = true, .only_cone = true}, built.build.model,
                                    EmitOptions{}, "M");
    const TlaExport whole = emit_tla(TlaEmitter{}, built.build.model, EmitOptions{}, "M");
    const size_t at = cone.module.find(kLine);
    if (c.left_out.empty()) {
      EXPECT_EQ(cone.module, whole.module) << c.name;
      continue;
    }
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << cone.module;
    EXPECT_EQ(cone.module.substr(at, cone.module.find('\n', at) - at), c.left_out) << c.name;
    EXPECT_EQ(whole.module.find(kLine), std::string::npos) << c.name;
  }
}

// A use case whose runs change only what the module leaves out is none of
// its use cases: no rule could see its runs, so whether TLC would have
// taken them is no part of the verdict.
TEST(TlaCone, UseCasesOfTheSmallerModule) {
  testing::BuiltModel built =
      testing::build_texts({{"m.trov", shop("relate(Order, Shipment, 1:1)",
                                            "when(Shipment, status == sent).has(Order, status == placed)")}});
  ASSERT_EQ(built.diagnostics.find("error"), std::string::npos) << built.diagnostics;
  const auto usecases = [&](bool only_cone) {
    const TlaExport out =
        emit_tla(TlaEmitter{.include_data_axes = true, .only_cone = only_cone}, built.build.model, EmitOptions{}, "M");
    std::vector<std::string> ids;
    for (const TlaUseCaseActions& usecase : out.usecase_actions) ids.push_back(usecase.usecase);
    return ids;
  };
  EXPECT_EQ(usecases(false), (std::vector<std::string>{"Place", "Ship", "Note"}));
  EXPECT_EQ(usecases(true), (std::vector<std::string>{"Place", "Ship"}));
}

// Under fairness a use case is cut whole: Work, which pays the order in
// one action and holds a seat in another, keeps the seats, and Release
// with them, since a run may take Work for ever by the seats alone while
// the order waits, which the module without them, forcing Work to pay,
// would never show. The lamp and the clock only Switch reads go, with
// Switch's fairness; the watch, which every action sets, pulls in nothing.
TEST(TlaCone, UnderFairnessAUseCaseIsKeptWholeOrNotAtAll) {
  const UseCaseKey ship{0, 1}, work{1, 1}, release{2, 1}, toggle{3, 1};
  const auto entity = [](std::string id, std::string variable, std::string init) {
    TlaEntity out;
    out.entity_id = id;
    out.binder = "x";
    out.variables = {{variable, "", "{\"a\", \"b\", \"c\"}", TlaVarKind::Status}};
    out.init = {{variable, std::move(init)}};
    return out;
  };
  const auto action = [](std::string name, std::string guard, std::string update, UseCaseKey usecase) {
    TlaAction out;
    out.name = out.comment = std::move(name);
    out.guards = {std::move(guard)};
    out.updates = {std::move(update)};
    out.runs = {usecase};
    return out;
  };
  TlaModel model;
  model.entities = {entity("Order", "Order_status", "\"a\""), entity("Seat", "Seat_status", "\"a\""),
                    entity("Lamp", "Lamp_status", "\"a\"")};
  model.entities[0].actions = {action("Work_pay", "Order_status = \"a\"", "Order_status' = \"b\"", work),
                               action("Ship", "Order_status = \"b\"", "Order_status' = \"c\"", ship)};
  model.entities[1].actions = {action("Work_hold", "Seat_status = \"a\"", "Seat_status' = \"b\"", work),
                               action("Release", "Seat_status = \"b\"", "Seat_status' = \"a\"", release)};
  model.entities[2].actions = {action("Switch", "now > 1", "Lamp_status' = \"b\"", toggle)};
  model.uses_clock = true;
  model.needs_fairness = true;
  model.fair_steps = {{ship, "Run_Ship", "Run_Ship_forced"},
                      {work, "Run_Work", "Run_Work_forced"},
                      {release, "Run_Release", "Run_Release_forced"},
                      {toggle, "Run_Switch", "Run_Switch_forced"}};
  model.watches = {TlaWatch{"P_waiting", "BOOLEAN", "FALSE", "P_waiting' = (Order_status' = \"b\")", "P_waiting_next"}};
  model.properties = {{"P", "[](P_waiting => <>(Order_status = \"c\"))", {}, std::nullopt, true}};

  EXPECT_EQ(reduce_tla_to_cone(model), (std::vector<std::string>{"Lamp_status", "now"}));
  const std::string module = render_tla_module("M", model, {});
  EXPECT_NE(module.find("VARIABLES Order_status, Seat_status, P_waiting\n"), std::string::npos) << module;
  EXPECT_NE(module.find("Run_Work ==\n  \\/ Work_pay\n  \\/ Work_hold\n"), std::string::npos) << module;
  for (const char* fair : {"WF_vars(Run_Ship)", "WF_vars(Run_Work)", "WF_vars(Run_Release)"})
    EXPECT_NE(module.find(fair), std::string::npos) << fair << "\n" << module;
  for (const char* gone : {"Switch", "TickNow"}) EXPECT_EQ(module.find(gone), std::string::npos) << gone << "\n" << module;
}

// The looser module keeps the fairness of a use case only where every
// action of it stays as it is: one that writes a variable left out may take
// steps that change only that one, its use case's steps in the model and
// none here; one that reads one runs here where it may not there. Mark only
// writes the note, which the module leaves out; Approve only reads the
// card, and Approve_early, a run of the same use case, stays whole. Ship
// and Pay move the order the property waits for and keep their fairness.
TEST(TlaCone, TheLooserModuleForcesOnlyUseCasesItKeepsWhole) {
  const UseCaseKey ship{0, 1}, pay{1, 1}, approve{2, 1}, mark{3, 1};
  const auto entity = [](std::string id, std::vector<TlaVariable> variables, std::vector<TlaInit> init) {
    TlaEntity out;
    out.entity_id = id;
    out.binder = "x";
    out.variables = std::move(variables);
    out.init = std::move(init);
    return out;
  };
  const auto action = [](std::string name, std::vector<std::string> guards, std::vector<std::string> updates,
                         std::vector<std::string> unchanged, UseCaseKey usecase) {
    TlaAction out;
    out.name = out.comment = std::move(name);
    out.guards = std::move(guards);
    out.updates = std::move(updates);
    out.unchanged = std::move(unchanged);
    out.runs = {usecase};
    return out;
  };
  TlaModel model;
  model.entities = {
      entity("Order",
             {{"Order_status", "", "{\"a\", \"b\", \"c\"}", TlaVarKind::Status},
              {"Order_ok", "ok", "BOOLEAN", TlaVarKind::Bool}},
             {{"Order_status", "\"a\""}, {"Order_ok", "FALSE"}}),
      entity("Card", {{"Card_status", "", "{\"x\", \"y\"}", TlaVarKind::Status}}, {{"Card_status", "\"y\""}}),
      entity("Note", {{"Note_flag", "flag", "BOOLEAN", TlaVarKind::Bool}}, {{"Note_flag", "FALSE"}})};
  model.entities[0].actions = {
      action("Pay", {"Order_status = \"a\""}, {"Order_status' = \"b\""}, {"Order_ok"}, pay),
      action("Ship", {"Order_status = \"b\"", "Order_ok = TRUE"}, {"Order_status' = \"c\""}, {"Order_ok"}, ship)};
  model.steps = {
      action("Approve", {"Card_status = \"x\""}, {"Order_ok' = TRUE"}, {"Order_status", "Card_status", "Note_flag"},
             approve),
      action("Approve_early", {"Order_status = \"a\""}, {"Order_ok' = TRUE"},
             {"Order_status", "Card_status", "Note_flag"}, approve),
      action("Mark", {}, {"Order_ok' = TRUE", "Note_flag' = TRUE"}, {"Order_status", "Card_status"}, mark)};
  model.needs_fairness = true;
  model.fair_steps = {{ship, "Run_Ship", "Run_Ship_forced"},
                      {pay, "Run_Pay", "Run_Pay_forced"},
                      {approve, "Run_Approve", "Run_Approve_forced"},
                      {mark, "Run_Mark", "Run_Mark_forced"}};
  model.properties = {{"P", "<>(Order_status = \"c\")", {}, std::nullopt, true}};

  const std::optional<TlaModel> loose = tla_loose_form(model);
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose->loose_left_out, (std::vector<std::string>{"Card_status", "Note_flag"}));
  EXPECT_EQ(loose->loosened, (std::vector<std::string>{"Approve", "Mark"}));
  std::vector<std::string> fair;
  for (const TlaFairStep& step : loose->fair_steps) fair.push_back(step.name);
  EXPECT_EQ(fair, (std::vector<std::string>{"Run_Ship", "Run_Pay"}));
  // The fairness the module asks, as TLC reads it.
  const std::string module = render_tla_module("M_loose", *loose, {});
  const size_t at = module.find("Fairness ==\n");
  ASSERT_NE(at, std::string::npos) << module;
  EXPECT_EQ(module.substr(at, module.find("\n\n", at) - at),
            "Fairness ==\n  /\\ WF_vars(Run_Ship)\n  /\\ WF_vars(Run_Pay)")
      << "Mark writes the note the module leaves out, Approve reads the card\n"
      << module;
  for (const char* gone : {"Run_Approve", "Run_Mark"}) EXPECT_EQ(module.find(gone), std::string::npos) << gone;
}

}  // namespace
}  // namespace trovlet
