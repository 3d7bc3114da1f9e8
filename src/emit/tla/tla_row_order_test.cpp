// Where a module tells the rows of an entity apart. The model cannot say
// so (no rule reads a row by its number, none orders rows), so each case is
// a module written by hand over the variables of a small model: orders
// that belong to customers, a desk held in one row.
#include "emit/tla/tla_row_order.h"

#include <gtest/gtest.h>

#include <string>

namespace trovlet {
namespace {

// Gives tla_rows_told_apart the names it looks up in the text: id sets, variables over them, and
// the relation Order_owner from orders to customers. They must match the names module() declares,
// since an unknown name is skipped silently.
TlaModel shop() {
  TlaModel model;
  // row_shapes enters the entities' variables only when this is set; without it `Order_status[1]`
  // would count for no id set.
  model.multi_instance = true;
  TlaEntity order;
  order.entity_id = "Order";
  order.id_set = "Order_Ids";
  order.variables = {{"Order_status", "status", "{\"open\", \"paid\"}"}, {"Order_made", "__made", "BOOLEAN"}};
  order.made = "Order_made";
  TlaEntity customer;
  customer.entity_id = "Customer";
  customer.id_set = "Customer_Ids";
  customer.variables = {{"Customer_status", "status", "{\"active\", \"blocked\"}"}};
  TlaEntity desk;
  desk.entity_id = "Desk";
  desk.id_set = "Desk_Ids";
  desk.one_row = true;
  desk.variables = {{"Desk_status", "status", "{\"free\", \"busy\"}"}};
  model.entities = {customer, desk, order};
  // The kind keeps its default. The cases on `Order_owner[o]` need one that row_shapes puts in
  // `rows`, so neither Belongs nor Related.
  TlaLink owner;
  owner.member = "Order";
  owner.owner = "Customer";
  owner.variable = "Order_owner";
  owner.member_ids = "Order_Ids";
  owner.owner_ids = "Customer_Ids";
  owner.optional = true;
  model.links = {owner};
  return model;
}

// The module's head, then `body`: definitions, each at the start of a line.
std::string module(std::string_view body) {
  // The head must tell no rows apart itself. InstanceCount stands at a line start before `==`, so
  // it passes as a definition instead of returning all of `alike`. Each definition in `body` must
  // start in the first column too, because that is where RowReader forgets the names bound before.
  return "---- MODULE M ----\nEXTENDS Integers\n\nInstanceCount == 2\n"
         "CONSTANTS Customer_row_1, Customer_row_2, Order_row_1, Order_row_2\n"
         "Customer_Ids == {Customer_row_1, Customer_row_2}\nDesk_Ids == {1}\n"
         "Order_Ids == {Order_row_1, Order_row_2}\n\n"
         "VARIABLES Customer_status, Desk_status, Order_status, Order_made, Order_owner\n\n" +
         std::string(body) + "\n====\n";
}

TEST(TlaRowOrder, RowsReadOnlyAsAlike) {
  // Desk_Ids is left out, so comparing `Order_owner[o]` with a desk row `d` reports Customer_Ids
  // alone.
  const std::set<std::string> alike = {"Customer_Ids", "Order_Ids"};
  const std::set<std::string> none;
  const std::set<std::string> orders = {"Order_Ids"};
  const std::set<std::string> customers = {"Customer_Ids"};
  struct Case {
    const char* name;
    std::string body;
    std::set<std::string> apart;
  };
  // Some results come by more than one way: in `IF o = 1 ... Order_made[o - 1]` both the
  // comparison with 1 and the minus report Order_Ids. In `Order_owner[o] + 1` the whole
  // application folds into one customer row beside the plus, while `o` only touches brackets, so
  // orders stay out. CHOOSE and a read of InstanceCount return all of `alike`, even where the body
  // names only orders.
  const Case cases[] = {
      {"equality, membership, functions over rows and no row (0)",
       "Pay ==\n  \\E o \\in Order_Ids, c \\in Customer_Ids:\n    /\\ Order_made[o]\n    /\\ Order_owner[o] = c\n"
       "    /\\ Order_owner[o] # 0\n    /\\ Order_status' = [Order_status EXCEPT ![o] = \"paid\"]\n"
       "Apart == \\A o, p \\in Order_Ids: (o # p /\\ Order_owner[o] # 0) => Order_owner[o] # Order_owner[p]\n"
       "Init ==\n  /\\ Order_status = [o \\in Order_Ids |-> \"open\"]\n  /\\ Order_owner \\in [Order_Ids -> {0}]\n"
       "Seen == {o \\in Order_Ids: Order_made[o]} = {}",
       none},
      {"a row read by its number", "Rule == Order_status[1] = \"paid\" => Customer_status[2] = \"active\"", alike},
      {"a row changed by its number", "Pay == Order_status' = [Order_status EXCEPT ![2] = \"paid\"]", orders},
      {"rows ordered", "Rule == \\A o, p \\in Order_Ids: o < p => Order_status[o] = Order_status[p]", orders},
      {"the order of creation left in",
       "Make ==\n  \\E o \\in Order_Ids:\n    /\\ ~Order_made[o]\n    /\\ IF o = 1 THEN TRUE ELSE Order_made[o - 1]",
       orders},
      {"a relation's row computed with", "Rule == \\A o \\in Order_Ids: Order_owner[o] + 1 > 1", customers},
      {"a row compared with a number", "Rule == \\A o \\in Order_Ids: Order_owner[o] = 2", customers},
      {"a row of one entity taken for a row of another",
       "Rule == \\A o \\in Order_Ids, c \\in Customer_Ids: o # c", alike},
      {"a row of an entity held in one row taken for a row of another",
       "Rule == \\A o \\in Order_Ids, d \\in Desk_Ids: Order_owner[o] = d", customers},
      {"a row picked by CHOOSE", "Pick == CHOOSE o \\in Order_Ids: Order_made[o]", alike},
      {"the number of rows read", "Rule == \\A o \\in Order_Ids: Order_made[o] => InstanceCount > 1", alike},
      {"a name bound over rows in one definition is a number in another",
       "Pay == \\E o \\in Order_Ids: Order_made[o]\nTick == \\E o \\in 0..5: o < 3", none},
      {"words in comments and strings are no text of the module",
       "\\* CHOOSE Order_status[1]\nRule == \\A o \\in Order_Ids: Order_status[o] # \"o < 2\" (* o - 1 *)", none},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run shows each failing case with its
  // name and body.
  for (const Case& c : cases)
    EXPECT_EQ(tla_rows_told_apart(module(c.body), shop(), alike), c.apart) << c.name << "\n" << c.body;
  // Only the rows TLC would take as alike are told.
  EXPECT_EQ(tla_rows_told_apart(module("Rule == Order_status[1] = \"paid\""), shop(), customers), none);
}

}  // namespace
}  // namespace trovlet
