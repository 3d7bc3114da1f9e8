/*
 * Compares the whole JSON text of hand-built results with an expected literal, so indentation,
 * member order, escaping and the final line feed are all held at once. The results come straight
 * from helpers, without an analysis, which lets flags and findings be combined freely. Any change
 * of the report's layout has to be made in the expected text too.
 */
#include "emit/state_report/states_json.h"

#include <gtest/gtest.h>

#include "core/testing/state_results.h"

namespace trovlet {
namespace {

using namespace trovlet::testing;
using AV = AbstractValue;

TEST(StatesJson, EntityObjectsWithAxesPatternsAndFindings) {
  // Each pattern lists its values in the order of the axes, then its via entries, is_initial and
  // is_terminal.
  const StatePatternResult order = state_result(
      "order", "Order \"big\"",
      {enum_axis("status", {"open", "paid"}), nullable_axis("paid_at", "date"), comparison_axis("amount>100")},
      {{{AV::of_variant("open"), AV::null(), AV::of_bool(false)}, {}, true, false},
       {{AV::of_variant("paid"), AV::present(), AV::of_bool(true)},
        {via("refund"), via("billing", "pay")},
        false,
        true}},
      {finding::forbidden_reached("status=paid", "paid_at=present, status=paid", "hint")}, true, true);
  // The finding and the flag are independent: this result carries the finding about missing
  // creates, yet its no_creation_path is expected to be false.
  const StatePatternResult tag = axisless_result("tag", "Tag", {finding::no_creation_path()});
  // Axes and via entries keep their given order, so refund stays before billing/pay, while the
  // members of "values" are sorted by byte: "__cmp:amount>100" comes first because '_' is below
  // 'p' and 's'. The raw string closes on a line of its own, which makes the last line feed part
  // of the comparison.
  EXPECT_EQ(states_json_text({order, tag}), R"([
  {
    "axes": [
      {
        "column": "status",
        "domain": [
          "open",
          "paid"
        ]
      },
      {
        "column": "paid_at",
        "domain": [
          "null",
          "present:date"
        ]
      },
      {
        "column": "__cmp:amount>100",
        "domain": [
          "false",
          "true"
        ]
      }
    ],
    "diagnostics": [
      "[error] forbidden state reached: (status=paid) in pattern (paid_at=present, status=paid); hint: hint"
    ],
    "entity_id": "order",
    "entity_label": "Order \"big\"",
    "no_creation_path": true,
    "patterns": [
      {
        "idx": 0,
        "is_initial": true,
        "is_terminal": false,
        "values": {
          "__cmp:amount>100": "false",
          "paid_at": "null",
          "status": "open"
        },
        "via": []
      },
      {
        "idx": 1,
        "is_initial": false,
        "is_terminal": true,
        "values": {
          "__cmp:amount>100": "true",
          "paid_at": "present:date",
          "status": "paid"
        },
        "via": [
          "refund",
          "billing/pay"
        ]
      }
    ],
    "reachable": 2,
    "truncated": true
  },
  {
    "axes": [],
    "diagnostics": [
      "[info] no creates(...) found; seeded from column defaults"
    ],
    "entity_id": "tag",
    "entity_label": "Tag",
    "no_creation_path": false,
    "patterns": [
      {
        "idx": 0,
        "is_initial": true,
        "is_terminal": true,
        "values": {},
        "via": []
      }
    ],
    "reachable": 1,
    "truncated": false
  }
]
)");
}

// Without results the brackets stay on one line, and the final line feed remains.
TEST(StatesJson, NoEntitiesGiveAnEmptyArray) { EXPECT_EQ(states_json_text({}), "[]\n"); }

}  // namespace
}  // namespace trovlet
