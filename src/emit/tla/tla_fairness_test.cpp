// Weak fairness of each use case on each row it works on, and properties
// over rows of several entities read over related rows. TLC judges the
// modules in tests/verify_fairness_test.cpp and tests/verify_truth.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "core/testing/statement_tables.h"
#include "emit/tla/tla_cone.h"
#include "emit/tla/tla_export.h"
#include "emit/tla/tla_render.h"

namespace trovlet::tla_fairness_test {
namespace {

// Bikes that break, go to repair and come back, a Station that holds them
// (a rule over both makes two rows of each), and `more` at the end.
std::string bikes(std::string_view more) {
  return std::string(R"(entity Bike "Bike" {
  id: Int @pk
  status: Enum(docked, broken, repair) @default(docked)
}
entity Station "Station" {
  id: Int @pk
  status: Enum(open, closed) @default(open)
}
relate(Bike, Station, N:1)
usecase Break "Break"
usecase StartRepair "Start repair"
usecase FinishRepair "Finish repair"
event Broke "Broke"
event RepairStarted "Repair started"
event RepairFinished "Repair finished"
raises(Break, Broke)
raises(StartRepair, RepairStarted)
raises(FinishRepair, RepairFinished)
transitions(Bike.status, Broke, docked -> broken)
transitions(Bike.status, RepairStarted, broken -> repair)
transitions(Bike.status, RepairFinished, repair -> docked)
forbidden(Station, Bike, Station.status == closed, Bike.status == repair).along(Bike, Station)
property BrokenComesBack leads_to(Bike.status == broken, Bike.status == docked)
)") + std::string(more) +
         "\n";
}

TlaExport exported(const std::string& text, bool only_cone = false) {
  testing::BuiltModel built = testing::build_texts({{"m.trov", text}});
  EXPECT_EQ(built.diagnostics.find("error"), std::string::npos) << built.diagnostics;
  return emit_tla(TlaEmitter{.include_data_axes = true, .only_cone = only_cone}, built.build.model, EmitOptions{},
                  "M");
}

bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

struct TextCase {
  const char* name;
  std::string model;
  std::vector<std::string> present;
  std::vector<std::string> absent = {};
};

void expect_texts(const TextCase& c, const std::string& text) {
  for (const std::string& part : c.present) EXPECT_TRUE(has(text, part)) << c.name << ": no " << part << "\n" << text;
  for (const std::string& part : c.absent) EXPECT_FALSE(has(text, part)) << c.name << ": " << part << "\n" << text;
}

TEST(TlaFairness, EachUseCaseIsFairOnEachRowItWorksOn) {
  const TextCase cases[] = {
      // The two-bike loop: FinishRepair stays possible for a bike in repair
      // while it is taken on the other, so it is fair per bike. The actions
      // stay as they are, for traces and coverage; the definitions of
      // fairness write them again, on the row.
      {"a transition of one entity, per row",
       bikes(""),
       {"Run_FinishRepair(b_row) ==\n  \\E b \\in Bike_Ids:\n    /\\ b = b_row\n    /\\ Bike_status[b] = \"repair\"\n",
        "  /\\ \\A b_row \\in Bike_Ids: WF_vars(Run_FinishRepair(b_row))\n",
        "  /\\ \\A b_row \\in Bike_Ids: WF_vars(Run_Break(b_row))\n",
        "Bike_RepairFinished_repair_to_docked ==\n  \\E b \\in Bike_Ids:\n",
        "  \\/ Bike_RepairFinished_repair_to_docked\n",
        "\\* Spec assumes weak fairness of each use case's whole step on each row it works on"},
       {"WF_vars(Run_FinishRepair)\n"}},
      // A use case that only makes rows has no row it works on: one
      // fairness as a whole.
      {"a use case that only makes rows", bikes("usecase AddBike \"Add\"\ncreates(AddBike, Bike)"),
       {"  /\\ WF_vars(Run_AddBike)\n", "Run_AddBike == Bike_create_AddBike\n"}},
      // Rent makes a rental and moves a bike: it works on the bike's row,
      // and the rental it makes stays free.
      {"a step that makes one row and moves another",
       bikes("entity Rental \"Rental\" {\n  id: Int @pk\n  status: Enum(open, done) @default(open)\n}\n"
             "usecase Rent \"Rent\"\nevent Rented \"Rented\"\nraises(Rent, Rented)\ncreates(Rent, Rental)\n"
             "transitions(Bike.status, Rented, docked -> docked)\n"
             "forbidden(Rental, Bike, Rental.status == done, Bike.status == broken)"),
       {"Run_Rent_forced(b_row) ==\n  \\/ \\E b \\in Bike_Ids, r \\in Rental_Ids:\n       /\\ b = b_row\n"
        "       /\\ Bike_status[b] = \"docked\"\n",
        "  /\\ \\A b_row \\in Bike_Ids: ((<>[](ENABLED <<Run_Rent_forced(b_row)>>_vars)) => "
        "[]<><<Run_Rent(b_row)>>_vars)\n"},
       {"r = r_row", "r_row \\in"}},
      // Overhaul moves a bike and its station in one step: fair per bike,
      // and apart per station, each whatever the other's row. Where no
      // bike can move, or no station, the model leaves open whether it
      // runs: that way is never forced, and where it leaves the stations
      // alone it is taken on every station.
      {"a step over two entities, with a way the model leaves open",
       bikes("usecase Overhaul \"Overhaul\"\nevent Overhauled \"Overhauled\"\nraises(Overhaul, Overhauled)\n"
             "transitions(Bike.status, Overhauled, broken -> docked)\n"
             "transitions(Station.status, Overhauled, open -> closed)"),
       {"Run_Overhaul_Bike_forced(b_row) ==\n  \\E b \\in Bike_Ids, s \\in Station_Ids:\n    /\\ b = b_row\n"
        "    /\\ Bike_status[b] = \"broken\"\n",
        "Run_Overhaul_Station_forced(s_row) ==\n  \\E b \\in Bike_Ids, s \\in Station_Ids:\n    /\\ s = s_row\n"
        "    /\\ Bike_status[b] = \"broken\"\n",
        "Run_Overhaul_Station(s_row) ==\n  \\/ Run_Overhaul_Station_forced(s_row)\n  \\/ \\E b \\in Bike_Ids, s \\in "
        "Station_Ids:\n       /\\ s = s_row\n",
        "Run_Overhaul_Bike(b_row) ==\n",
        // A way that leaves the bikes alone is on every bike: named whole,
        // not put on the row.
        "Run_Overhaul_Bike(b_row) ==\n  \\/ Run_Overhaul_Bike_forced(b_row)\n  \\/ Overhaul_partly_Bike\n",
        "  \\/ Overhaul_partly_Station\n  \\/ Overhaul_partly_Bike_Station\n",
        "  /\\ \\A b_row \\in Bike_Ids: ((<>[](ENABLED <<Run_Overhaul_Bike_forced(b_row)>>_vars)) => "
        "[]<><<Run_Overhaul_Bike(b_row)>>_vars)\n",
        "  /\\ \\A s_row \\in Station_Ids: ((<>[](ENABLED <<Run_Overhaul_Station_forced(s_row)>>_vars)) => "
        "[]<><<Run_Overhaul_Station(s_row)>>_vars)\n"},
       {"b_row, s_row", "Run_Overhaul_forced", "~(FALSE)"}},
  };
  for (const TextCase& c : cases) expect_texts(c, exported(c.model).module);
}

// With one row of each entity a use case is fair as a whole, as before:
// there is no other row for it to be taken on.
TEST(TlaFairness, OneRowEachKeepsOneFairnessPerUseCase) {
  std::string one = bikes("");
  one.erase(one.find("forbidden(Station"), one.find("property BrokenComesBack") - one.find("forbidden(Station"));
  const std::string module = exported(one).module;
  EXPECT_TRUE(has(module, "  /\\ WF_vars(Run_FinishRepair)\n")) << module;
  EXPECT_FALSE(has(module, "_row")) << module;
}

// The modules verify cuts keep the fairness per row of the use cases they
// keep: by use case under fairness, and in the looser form. A property of
// bikes alone reads one bike, and is fair per use case; one over bikes and
// their stations reads two of each, and is fair per bike.
TEST(TlaFairness, CutAndLooserModulesKeepFairnessPerRow) {
  testing::BuiltModel built = testing::build_texts(
      {{"m.trov", bikes("property BrokenAtOpenComesBack leads_to(Bike.status == broken and Station.status == open, "
                        "Bike.status == docked)")}});
  ASSERT_EQ(built.diagnostics.find("error"), std::string::npos) << built.diagnostics;
  const TlaExport cut =
      emit_tla(TlaEmitter{.include_data_axes = true, .only_cone = true, .split_above = 0}, built.build.model,
               EmitOptions{}, "M");
  std::set<std::string> property_runs;
  for (const TlaRunExport& run : cut.runs) {
    if (!run.assumes_fairness) continue;
    property_runs.insert(run.checks.front().name);
    if (run.checks.front().name == "BrokenAtOpenComesBack")
      EXPECT_TRUE(has(run.module, "\\A b_row \\in Bike_Ids: WF_vars(Run_FinishRepair(b_row))")) << run.module;
    else
      EXPECT_TRUE(has(run.module, "  /\\ WF_vars(Run_FinishRepair)\n")) << run.module;
  }
  EXPECT_EQ(property_runs, (std::set<std::string>{"BrokenComesBack", "BrokenAtOpenComesBack"}));
  // The looser form of a module where Mark writes only a column no check
  // reads: it goes, with its fairness, and Fix keeps its fairness per row.
  TlaModel model;
  TlaEntity bike;
  bike.entity_id = "Bike";
  bike.binder = "b";
  bike.id_set = "Bike_Ids";
  bike.entity = EntityKey{0, 1};
  bike.variables = {{"Bike_status", "status", "{\"docked\", \"repair\"}", TlaVarKind::Status},
                    {"Bike_note", "note", "BOOLEAN", TlaVarKind::Bool}};
  bike.init = {{"Bike_status", "[b \\in Bike_Ids |-> \"docked\"]"}, {"Bike_note", "[b \\in Bike_Ids |-> FALSE]"}};
  const UseCaseKey fix{0, 1}, mark{1, 1};
  TlaAction repair;
  repair.name = repair.comment = "Bike_fix";
  repair.guards = {"Bike_status[b] = \"repair\""};
  repair.updates = {"Bike_status' = [Bike_status EXCEPT ![b] = \"docked\"]"};
  repair.unchanged = {"Bike_note"};
  repair.binders = {{"b", "Bike_Ids"}};
  repair.runs = {fix};
  TlaAction note = repair;
  note.name = note.comment = "Bike_mark";
  note.guards = {"Bike_status[b] = \"docked\""};
  note.updates = {"Bike_note' = [Bike_note EXCEPT ![b] = TRUE]"};
  note.unchanged = {"Bike_status"};
  note.runs = {mark};
  bike.actions = {repair, note};
  model.entities = {bike};
  model.multi_instance = true;
  model.needs_fairness = true;
  const TlaFairRow row{bike.entity, "Bike_Ids", "b_row"};
  model.fair_steps = {{fix, "Run_Fix", "Run_Fix_forced", {row}}, {mark, "Run_Mark", "Run_Mark_forced", {row}}};
  model.properties = {{"P", "\\A b \\in Bike_Ids: (Bike_status[b] = \"repair\" ~> Bike_status[b] = \"docked\")",
                       {}, std::nullopt, true}};
  const std::optional<TlaModel> loose = tla_loose_form(model);
  ASSERT_TRUE(loose);
  const std::string module = render_tla_module("M", *loose, {});
  EXPECT_TRUE(has(module, "  /\\ \\A b_row \\in Bike_Ids: WF_vars(Run_Fix(b_row))\n")) << module;
  EXPECT_FALSE(has(module, "Run_Mark")) << module;
}

// Payments and rentals: `relations` between them, a rule over both that
// makes two rows of each, and a property over both.
std::string payments(std::string_view relations, std::string_view property) {
  return std::string(R"(entity Payment "Payment" {
  id: Int @pk
  status: Enum(pending, failed, ok) @default(pending)
}
entity Rental "Rental" {
  id: Int @pk
  status: Enum(open, paid) @default(open)
}
entity Customer "Customer" {
  id: Int @pk
  status: Enum(active, gone) @default(active)
}
usecase Fail "Fail"
usecase Pay "Pay"
event Failed "Failed"
event Paid "Paid"
raises(Fail, Failed)
raises(Pay, Paid)
transitions(Payment.status, Failed, pending -> failed)
transitions(Rental.status, Paid, open -> paid)
forbidden(Payment, Rental, Payment.status == ok, Rental.status == open)
forbidden(Customer, Rental, Customer.status == gone, Rental.status == paid)
)") + std::string(relations) +
         "\n" + std::string(property) + "\n";
}

TEST(TlaFairness, APropertyOverSeveralEntitiesReadsRelatedRows) {
  const std::string failed = "property Settled leads_to(Payment.status == failed, Rental.status == paid)";
  const std::string with_customer =
      "property Settled leads_to(Payment.status == failed and Customer.status == active, Rental.status == paid)";
  const std::string kEvery = "property Settled reads rows of ";
  const TextCase cases[] = {
      {"one relation, N:1", payments("relate(Payment, Rental, N:1)", failed),
       {"Settled == \\A p \\in Payment_Ids, r \\in Rental_Ids: ((Payment_owner[p] = r /\\ (Payment_status[p] = "
        "\"failed\")) ~> (Rental_status[r] = \"paid\"))"},
       {kEvery}},
      {"one relation, 1:N, either order", payments("relate(Rental, Payment, 1:N)", failed),
       {"((Payment_owner[p] = r /\\ "}, {kEvery}},
      {"one relation, 1:1", payments("relate(Payment, Rental, 1:1)", failed), {"((Payment_partner[p] = r /\\ "},
       {kEvery}},
      {"one relation, N:M", payments("relate(Payment, Rental, N:M)", failed), {"((p \\in Rental_related[r] /\\ "},
       {kEvery}},
      {"no relation", payments("", failed),
       {"((Payment_status[p] = \"failed\") ~> (Rental_status[r] = \"paid\"))",
        kEvery + "Payment and Rental over every pair of them: no relation joins Payment and Rental"}},
      {"two relations",
       payments("relate(Payment, Rental, N:1)\nrelate(Rental, Payment, N:1)", failed),
       {"((Payment_status[p] = \"failed\") ~> (Rental_status[r] = \"paid\"))",
        kEvery + "Payment and Rental over every pair of them: several relations join Payment and Rental, "
                 "`relate(Payment, Rental, N:1)` and `relate(Rental, Payment, N:1)`, and the property does not say "
                 "which"},
       {"Payment_owner[p] = r /\\ (Payment"}},
      // Customer and Payment are joined through the rental: read over related
      // rows along both relations, and no warning.
      {"joined through a third entity",
       payments("relate(Payment, Rental, N:1)\nrelate(Rental, Customer, N:1)", with_customer),
       {"((Rental_owner[r] = c /\\ Payment_owner[p] = r /\\ ("}, {kEvery}},
      {"a third entity joined to none",
       payments("relate(Payment, Rental, N:1)", with_customer),
       {"((Payment_owner[p] = r /\\ (",
        kEvery + "Customer and Payment over every pair of them: no relation joins Customer and Payment",
        kEvery + "Customer and Rental over every pair of them: no relation joins Customer and Rental"}},
  };
  for (const TextCase& c : cases) {
    const TlaExport out = exported(c.model);
    std::string text = out.module;
    for (const std::string& warning : out.warnings) text += "\nwarning: " + warning;
    expect_texts(c, text);
  }
}

// A property over rows deleted and made again watches each tuple of related
// rows: it waits from the moment they are related, and no longer once they
// are not.
TEST(TlaFairness, AWatchedPropertyWaitsOfRelatedRows) {
  const std::string model = payments("relate(Payment, Rental, N:1).optional()",
                                     "property Settled leads_to(Payment.status == failed, Rental.status == paid)") +
                            "usecase Open \"Open\"\nusecase Close \"Close\"\ncreates(Open, Rental)\n"
                            "deletes(Close, Rental)\n";
  const std::string module = exported(model).module;
  EXPECT_TRUE(has(module, "Settled_waiting' = [p \\in Payment_Ids, r \\in Rental_Ids |-> (Rental_made[r] /\\ "
                          "Payment_owner[p] = r /\\ ~(Rental_status[r] = \"paid\"))'"))
      << module;
  EXPECT_TRUE(has(module, "Settled_kept == [][\\A p \\in Payment_Ids, r \\in Rental_Ids: Settled_waiting[p, r] => "
                          "(Rental_made[r] /\\ Payment_owner[p] = r)']_vars"))
      << module;
}

// With one row each, a mandatory relation holds wherever both rows are made;
// an always property, as an eventually, asks of related rows only.
TEST(TlaFairness, OneRowEachAndAlwaysOfRelatedRows) {
  std::string one = payments("relate(Payment, Rental, N:1)",
                             "property Settled leads_to(Payment.status == failed, Rental.status == paid)\n"
                             "property Never always(Payment.status == pending or Rental.status == open)");
  for (const char* rule : {"forbidden(Payment, Rental, Payment.status == ok, Rental.status == open)\n",
                           "forbidden(Customer, Rental, Customer.status == gone, Rental.status == paid)\n"})
    one.erase(one.find(rule), std::string(rule).size());
  const std::string module = exported(one).module;
  EXPECT_TRUE(has(module, "Settled == (Payment_status = \"failed\") ~> (Rental_status = \"paid\")")) << module;
  const std::string many =
      exported(payments("relate(Payment, Rental, N:1)",
                        "property Never always(Payment.status == pending or Rental.status == open)"))
          .module;
  EXPECT_TRUE(has(many, "Never == [](\\A p \\in Payment_Ids, r \\in Rental_Ids: Payment_owner[p] = r => "
                       "((Payment_status[p] = \"pending\")"))
      << many;
}

// A model whose one check is a property over bikes and their stations has
// one run, of that property's form (two rows of each): that run's module is
// the one verify writes and TLC checks, under the module's own name, not the
// whole module with a row of each.
TEST(TlaFairness, TheOneRunOfAFormIsTheModuleVerifyChecks) {
  std::string text = bikes("property BrokenAtOpenComesBack leads_to(Bike.status == broken and Station.status == open, "
                           "Bike.status == docked)");
  text.erase(text.find("forbidden(Station"), text.find("property BrokenAtOpenComesBack") - text.find("forbidden(Station"));
  const TlaExport cut = exported(text, true);
  ASSERT_EQ(cut.runs.size(), 1u);
  EXPECT_EQ(cut.runs[0].module_name, "M");
  EXPECT_EQ(cut.module, cut.runs[0].module);
  EXPECT_EQ(cut.cfg, cut.runs[0].cfg);
  EXPECT_TRUE(has(cut.module, "Bike_Ids == 1..InstanceCount")) << cut.module;
  EXPECT_TRUE(has(cut.module, "\\A b_row \\in Bike_Ids: WF_vars(Run_FinishRepair(b_row))")) << cut.module;
}

}  // namespace
}  // namespace trovlet::tla_fairness_test
