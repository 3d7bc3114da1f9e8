// `verify` with the real TLC on small models of fairness per row and of
// properties over related rows: its answer, the rules its verdict names
// broken, and the warning on a pair of rows read over every pair. Each
// model holds two rows of the entities a rule relates, as verify reads
// them.
//
// The real TLC comes from ../shared/tools/tla; without it the test is
// skipped, except under CI=true, where it fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"

namespace trovlet {
namespace {


// Stations that never close, and a rule over stations and `entity`, which
// holds and makes two rows of each.
std::string two_rows_of(const std::string& entity, const std::string& column, const std::string& value) {
  return "entity Station \"Station\" {\n  id: Int @pk\n  status: Enum(open, closed) @default(open)\n}\n"
         "forbidden(Station, " +
         entity + ", Station.status == closed, " + entity + "." + column + " == " + value + ")\n";
}

// Bikes break, go to repair and come back.
const char* const kBikes = R"(entity Bike "Bike" {
  id: Int @pk
  status: Enum(docked, broken, repair) @default(docked)
}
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
property BrokenComesBack leads_to(Bike.status == broken, Bike.status == docked)
)";

// A paid order may go back to placed; Ship is possible only while it is paid.
const char* const kOrders = R"(entity Order "Order" {
  id: Int @pk
  status: Enum(placed, paid, shipped) @default(placed)
}
usecase Pay "Pay"
usecase Unpay "Unpay"
usecase Ship "Ship"
event Paid "Paid"
event Unpaid "Unpaid"
event Shipped "Shipped"
raises(Pay, Paid)
raises(Unpay, Unpaid)
raises(Ship, Shipped)
transitions(Order.status, Paid, placed -> paid)
transitions(Order.status, Unpaid, paid -> placed)
transitions(Order.status, Shipped, paid -> shipped)
property PaidShips leads_to(Order.status == paid, Order.status == shipped)
)";

// Decide takes a document in review back to draft or on to approved.
const char* const kDocuments = R"(entity Doc "Doc" {
  id: Int @pk
  status: Enum(draft, review, approved) @default(draft)
}
usecase Submit "Submit"
usecase Decide "Decide"
event Submitted "Submitted"
event Decided "Decided"
raises(Submit, Submitted)
raises(Decide, Decided)
transitions(Doc.status, Submitted, draft -> review)
transitions(Doc.status, Decided, review -> draft)
transitions(Doc.status, Decided, review -> approved)
property ReviewEnds leads_to(Doc.status == review, Doc.status == approved)
)";

// A rental made with a payment that fails is open, and paid in the end; one
// made with a payment that goes through is taken back. Every failed
// payment's own rental is paid; another rental may never be. The rule over
// both holds of a failed payment's own rental, and `forbidden` gives it in
// place of that rule.
std::string rentals(const std::string& relations,
                    const std::string& forbidden = "Payment.status == failed, Rental.status == returned") {
  return R"(entity Payment "Payment" {
  id: Int @pk
  status: Enum(pending, failed, ok) @default(pending)
}
entity Rental "Rental" {
  id: Int @pk
  status: Enum(open, paid, returned) @default(open)
}
)" + relations + R"(
usecase RentFailing "Rent, the payment failing"
usecase RentPaid "Rent, the payment going through"
usecase Pay "Pay"
event Failed "Failed"
event WentThrough "Went through"
event Returned "Returned"
event Paid "Paid"
creates(RentFailing, Payment)
creates(RentFailing, Rental)
creates(RentPaid, Payment)
creates(RentPaid, Rental)
raises(RentFailing, Failed)
raises(RentPaid, WentThrough)
raises(RentPaid, Returned)
raises(Pay, Paid)
transitions(Payment.status, Failed, pending -> failed)
transitions(Payment.status, WentThrough, pending -> ok)
transitions(Rental.status, Returned, open -> returned)
transitions(Rental.status, Paid, open -> paid)
forbidden(Payment, Rental, )" + forbidden + R"().along(Payment, Rental)
property FailedIsPaid leads_to(Payment.status == failed, Rental.status == paid)
)";
}

struct FairnessCase {
  const char* name;
  std::string model;
  const char* answer;               // ok | violated
  std::vector<std::string> broken;  // the rules the verdict names, as written
  // Parts of the warnings verify prints, where one is asked (the places of
  // rules lie in a folder of the test's).
  std::vector<std::string> warnings = {};
};

class VerifyFairness : public TempDirTest {};

TEST_F(VerifyFairness, PerRowAndOverRelatedRows) {
  TROVLET_NEEDS_TLC();
  const FairnessCase cases[] = {
      {"two bikes, one waits in repair while the other loops: FinishRepair stays possible for it, so it is taken",
       std::string(kBikes) + two_rows_of("Bike", "status", "repair"), "ok", {}},
      {"Ship possible for its order only now and then is not forced: a paid order may go back and forth for ever",
       std::string(kOrders) + two_rows_of("Order", "status", "shipped"), "violated",
       {"property PaidShips leads_to(Order.status == paid, Order.status == shipped)"}},
      {"a document's own loop through Decide meets Decide's fairness on that document",
       std::string(kDocuments) + two_rows_of("Doc", "status", "approved"), "violated",
       {"property ReviewEnds leads_to(Doc.status == review, Doc.status == approved)"}},
      {"a failed payment's own rental is paid: read over related rows, the property holds",
       rentals("relate(Payment, Rental, 1:1)"), "ok", {}},
      {"joined by two relations, the rows are read over every pair, and a returned rental is never paid; so is the "
       "rule along them, which holds of every pair (no payment made is pending)",
       rentals("relate(Payment, Rental, 1:1)\nrelate(Rental, Payment, N:1)",
               "Payment.status == pending, Rental.status == paid"),
       "violated", {"property FailedIsPaid leads_to(Payment.status == failed, Rental.status == paid)"},
       {".along(Payment, Rental): several relations join Payment and Rental, `relate(Payment, Rental, 1:1)` and "
       "`relate(Rental, Payment, N:1)`, and the path does not say which: the rule is asked of every pair of rows of "
       "Payment and Rental, related or not\n"
       "  hint: name a path from Payment to Rental through an entity that one relation joins to each\n"
       "warning: tla export: property FailedIsPaid leads_to(Payment.status == failed, Rental.status == paid) (",
       "/m.trov:31:1) reads rows of Payment and Rental over every pair of them: several relations join Payment and "
       "Rental, `relate(Payment, Rental, 1:1)` and `relate(Rental, Payment, N:1)`, and the property does not say "
       "which\n"}},
  };
  constexpr size_t kCases = std::size(cases);
  std::vector<std::string> models;
  for (const FairnessCase& c : cases) models.push_back(c.model);
  const std::vector<std::optional<ProcessOutput>> runs = verify_each(dir_, models);

  for (size_t i = 0; i < kCases; ++i) {
    const FairnessCase& c = cases[i];
    ASSERT_TRUE(runs[i]) << c.name << ": verify did not start";
    const ProcessOutput& run = *runs[i];
    const std::string output = run.out + run.err;
    EXPECT_EQ(verify_answer(run), c.answer) << c.name << "\n" << output;
    EXPECT_EQ(rules_named_broken(run.err), c.broken) << c.name << "\n" << output;
    if (c.warnings.empty()) {
      EXPECT_EQ(output.find("over every pair"), std::string::npos) << c.name << "\n" << output;
    }
    for (const std::string& warning : c.warnings)
      EXPECT_NE(run.err.find(warning), std::string::npos) << c.name << "\n" << output;
  }
}

}  // namespace
}  // namespace trovlet
