// The symmetric form of verify's runs: which runs have one, over which
// entities, and what it says to TLC. TLC judges the forms in
// tests/verify_truth_test.cpp (with TROVLET_SYMMETRY_ABOVE=0) and
// tests/tla_differential_test.cpp.
#include "emit/tla/tla_symmetry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/testing/statement_tables.h"
#include "emit/tla/tla_export.h"

namespace trovlet {
namespace {

// Orders made by Place, each for a customer there from the start; a rule
// over both, so two rows of each.
const std::string kShop = R"(entity Order "Order" {
  id: Int @pk
  status: Enum(open, paid)
}
entity Customer "Customer" {
  id: Int @pk
  status: Enum(active, blocked)
}
usecase Place "Place"
usecase Pay "Pay"
usecase Block "Block"
event Paid "Paid"
event Blocked "Blocked"
creates(Place, Order)
updates(Place, Customer)
raises(Pay, Paid)
raises(Block, Blocked)
transitions(Order.status, Paid, open -> paid)
transitions(Customer.status, Blocked, active -> blocked)
relate(Order, Customer, N:1)
)";

TlaExport export_of(const std::string& model, double symmetric_above = 0) {
  testing::BuiltModel built = testing::build_texts({{"m.trov", model}});
  EXPECT_EQ(built.diagnostics.find("error"), std::string::npos) << built.diagnostics;
  TlaEmitter emitter{.include_data_axes = true, .only_cone = true};
  emitter.symmetric_above = symmetric_above;
  return emit_tla(emitter, built.build.model, EmitOptions{}, "M");
}

const std::string kRule = "forbidden(Order, Customer, Order.status == paid, Customer.status == blocked)\n";

// The run's own module makes an order only once the one before it is
// made; the symmetric form makes one in any free slot, its rows and the
// customers' model values, and TLC permutes each entity's own.
TEST(TlaSymmetry, EachEntitysRowsAreModelValuesTakenForOneAnother) {
  const TlaExport out = export_of(kShop + kRule);
  ASSERT_EQ(out.runs.size(), 1u);
  const TlaRunExport& run = out.runs[0];
  ASSERT_TRUE(run.symmetric) << run.module;
  const TlaSymmetricRun& form = *run.symmetric;
  EXPECT_EQ(form.module_name, "M_symmetric");
  EXPECT_NE(run.module.find("IF o = 1 THEN TRUE ELSE Order_made[o - 1]"), std::string::npos) << run.module;
  EXPECT_EQ(form.module.find("THEN TRUE ELSE"), std::string::npos) << form.module;
  ASSERT_EQ(form.rows.size(), 2u);
  EXPECT_EQ(form.rows[0].id_set, "Customer_Ids");
  EXPECT_EQ(form.rows[0].values, (std::vector<std::string>{"Customer_row_1", "Customer_row_2"}));
  EXPECT_EQ(form.rows[1].id_set, "Order_Ids");
  EXPECT_EQ(form.rows[1].values, (std::vector<std::string>{"Order_row_1", "Order_row_2"}));
  for (const std::string_view line :
       {"CONSTANTS Customer_row_1, Customer_row_2, Order_row_1, Order_row_2\n",
        "Customer_Ids == {Customer_row_1, Customer_row_2}\n", "Order_Ids == {Order_row_1, Order_row_2}\n",
        "RowsTLC == INSTANCE TLC\n",
        "RowsAlike == RowsTLC!Permutations(Customer_Ids) \\cup RowsTLC!Permutations(Order_Ids)\n"})
    EXPECT_NE(form.module.find(line), std::string::npos) << line << form.module;
  EXPECT_EQ(form.cfg, run.cfg +
                          "CONSTANT Customer_row_1 = Customer_row_1\nCONSTANT Customer_row_2 = Customer_row_2\n"
                          "CONSTANT Order_row_1 = Order_row_1\nCONSTANT Order_row_2 = Order_row_2\n"
                          "SYMMETRY RowsAlike\n");
  // Apart from its head and the order of creation, the form is the own module.
  const auto body = [](const std::string& module) { return module.substr(module.find("\nVARIABLES ")); };
  std::string own = body(run.module);
  const std::string guard = "    /\\ IF o = 1 THEN TRUE ELSE Order_made[o - 1]\n";
  own.erase(own.find(guard), guard.size());
  EXPECT_EQ(body(form.module), own);
}

// Which runs have a symmetric form: a large one (the test's threshold is
// 0) that checks no property over whole runs, of the entities it holds in
// two rows; a name the module takes is not taken again.
TEST(TlaSymmetry, OnlySafetyRunsOfRowsHeldInTwo) {
  const std::string one_row = "forbidden(Order, status == paid)\n";
  const auto symmetric_runs = [](const TlaExport& out) {
    std::map<std::string, bool> symmetric;
    for (const TlaRunExport& run : out.runs) symmetric[run.checks.front().name] = run.symmetric.has_value();
    return symmetric;
  };
  EXPECT_EQ(symmetric_runs(export_of(kShop + kRule + one_row)),
            (std::map<std::string, bool>{{"CrossForbidden_0", true}, {"Forbidden_Order_0", false}}));
  // A leads_to over the same rows joins the rule's run, which then checks a
  // property over whole runs: TLC may miss its lasso under symmetry.
  const std::string over_runs =
      "property Served leads_to(Order.status == open and Customer.status == active, Order.status == paid)\n";
  const TlaExport live = export_of(kShop + kRule + over_runs + one_row);
  EXPECT_EQ(symmetric_runs(live),
            (std::map<std::string, bool>{{"CrossForbidden_0", false}, {"Forbidden_Order_0", false}}));
  for (const TlaRunExport& run : live.runs)
    if (run.checks.front().name == "CrossForbidden_0") EXPECT_EQ(run.checks.size(), 2u) << run.module;
  // Below the threshold, the own module alone.
  for (const TlaRunExport& run : export_of(kShop + kRule, 100000).runs) EXPECT_FALSE(run.symmetric) << run.module_name;
  // An order's column named as the form would name a row.
  const std::string taken = std::string(kShop).replace(kShop.find("status: Enum(open, paid)"), 24,
                                                       "status: Enum(open, paid)\n  row_1: Bool");
  const TlaExport named = export_of(taken + kRule + "forbidden(Order, Customer, Order.row_1 == true, Customer.status == blocked)\n");
  ASSERT_TRUE(named.runs.front().symmetric);
  const TlaSymmetricRun& form = *named.runs.front().symmetric;
  EXPECT_NE(form.module.find("Order_row_1 \\in [Order_Ids -> BOOLEAN]"), std::string::npos) << form.module;
  EXPECT_EQ(form.rows.back().values, (std::vector<std::string>{"Order_row_1_2", "Order_row_2"}));
}

// An entity whose rows the form would tell apart keeps its rows as
// numbers; the others are still alike. The model cannot tell rows apart,
// so the run is written by hand: a rule that reads the first order.
TEST(TlaSymmetry, RowsToldApartStayNumbers) {
  TlaModel run;
  run.multi_instance = true;
  TlaEntity order;
  order.entity_id = "Order";
  order.binder = "o";
  order.id_set = "Order_Ids";
  order.variables = {{"Order_status", "status", "{\"open\", \"paid\"}"}};
  order.init = {{"Order_status", "[o \\in Order_Ids |-> \"open\"]"}};
  order.definitions = {{"First", "Order_status[1] = \"open\""}};
  TlaEntity customer;
  customer.entity_id = "Customer";
  customer.binder = "c";
  customer.id_set = "Customer_Ids";
  customer.variables = {{"Customer_status", "status", "{\"active\"}"}};
  customer.init = {{"Customer_status", "[c \\in Customer_Ids |-> \"active\"]"}};
  run.entities = {customer, order};
  const std::string own = "---- MODULE R ----\n====\n";
  const std::optional<TlaSymmetricRun> form = tla_symmetric_run(run, "R", own, "SPECIFICATION Spec\n", {});
  ASSERT_TRUE(form);
  ASSERT_EQ(form->rows.size(), 1u);
  EXPECT_EQ(form->rows[0].id_set, "Customer_Ids");
  EXPECT_NE(form->module.find("Order_Ids == 1..InstanceCount\n"), std::string::npos) << form->module;
  EXPECT_NE(form->module.find("RowsAlike == RowsTLC!Permutations(Customer_Ids)\n"), std::string::npos) << form->module;
  // Where every entity's rows are told apart, there is no form.
  run.entities[0].definitions = {{"Second", "Customer_status[2] = \"active\""}};
  EXPECT_FALSE(tla_symmetric_run(run, "R", own, "SPECIFICATION Spec\n", {}));
}

// The order of creation goes wherever it is written, over any bound
// variable, and nothing else does.
TEST(TlaSymmetry, CreationOrderWrittenTrue) {
  struct Case {
    const char* text;
    const char* without;
  };
  const Case cases[] = {
      {"IF o = 1 THEN TRUE ELSE Order_made[o - 1]", "TRUE"},
      {"(~Order_made[o_2] /\\ IF o_2 = 1 THEN TRUE ELSE Order_made[o_2 - 1])", "(~Order_made[o_2] /\\ TRUE)"},
      {"IF o = 1 THEN TRUE ELSE Other_made[o - 1]", "IF o = 1 THEN TRUE ELSE Other_made[o - 1]"},
      {"IF o = 1 THEN TRUE ELSE Order_made[o - 1]x", "IF o = 1 THEN TRUE ELSE Order_made[o - 1]x"},
      {"\"IF o = 1 THEN TRUE ELSE Order_made[o - 1]\"", "\"IF o = 1 THEN TRUE ELSE Order_made[o - 1]\""},
      {"XIF o = 1 THEN TRUE ELSE Order_made[o - 1]", "XIF o = 1 THEN TRUE ELSE Order_made[o - 1]"},
  };
  for (const Case& c : cases) EXPECT_EQ(tla_without_creation_order(c.text, "Order_made"), c.without) << c.text;
}

}  // namespace
}  // namespace trovlet
