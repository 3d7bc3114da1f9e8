/*
 * Compares complete CSV texts with expected ones, from an empty result list up to entities with
 * and without axes.
 */
#include "emit/state_report/states_csv.h"

#include <gtest/gtest.h>

#include "core/testing/state_results.h"

namespace trovlet {
namespace {

using namespace trovlet::testing;
using AV = AbstractValue;

// Spelled out again instead of shared with the writer, so that a changed header fails the tests.
constexpr const char* kHeader = "entity_id,entity_label,pattern_idx,column,value,is_initial,is_terminal,via\n";

std::string csv(const std::vector<StatePatternResult>& results) { return states_csv_text(results); }

// The order entity has 3 patterns and 2 axes and so gives 6 records, and the entity without axes
// adds 1. Quotes are expected around the label with a line feed, the label with a comma and the
// via text of two entries, and nowhere else. The forbidden_reached finding must leave no trace in
// the output.
TEST(StatesCsv, RecordsPerPatternAndAxis) {
  const StatePatternResult order =
      state_result("order", "Order, the big one", {nullable_axis("paid_at", "date"), comparison_axis("amount>100")},
                   {{{AV::null(), AV::of_bool(false)}, {}, true, false},
                    {{AV::present(), AV::of_bool(true)}, {via("billing", "pay"), via("zz", "refund")}, false, false},
                    {{AV::present(), AV::of_bool(false)}, {via("pay")}, false, true}},
                   {finding::forbidden_reached("a=x", "a=x", std::nullopt)});
  EXPECT_EQ(csv({axisless_result("a", "A\nline two"), order}),
            std::string(kHeader) +
                "a,\"A\nline two\",0,(no axes),,true,true,-\n"
                "order,\"Order, the big one\",0,paid_at,null,true,false,-\n"
                "order,\"Order, the big one\",0,__cmp:amount>100,false,true,false,-\n"
                "order,\"Order, the big one\",1,paid_at,present:date,false,false,\"billing/pay, zz/refund\"\n"
                "order,\"Order, the big one\",1,__cmp:amount>100,true,false,false,\"billing/pay, zz/refund\"\n"
                "order,\"Order, the big one\",2,paid_at,present:date,false,true,pay\n"
                "order,\"Order, the big one\",2,__cmp:amount>100,false,false,true,pay\n");
}

TEST(StatesCsv, NoEntitiesGiveTheHeaderAlone) { EXPECT_EQ(csv({}), kHeader); }

}  // namespace
}  // namespace trovlet
