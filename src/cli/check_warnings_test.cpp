#include "cli/check_warnings.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "cli/state_check_warnings.h"
#include "core/access/api_checks.h"
#include "core/access/event_flows.h"
#include "core/access/permission_audit.h"
#include "core/access/system_boundaries.h"
#include "core/access/transactions.h"
#include "core/state/analyze.h"
#include "core/state/worth_threads.h"
#include "core/testing/statement_tables.h"

namespace trovlet {
namespace {

// Groups of elements and statements, each group's entity related to the
// one before: enough of them that the warnings are made on several threads
// (blocks of entities, of rules and of results, and the checks side by side).
std::string large_model(int groups) {
  std::string out;
  for (int g = 0; g < groups; ++g) {
    out += fmt::format(
        "actor Actor_{0} \"A\"\nusecase Uc_{0} \"U\"\nevent Ev_{0} \"E\"\nsystem Sys_{0} \"S\"\n"
        "system Alt_{0} \"S\"\napi Api_{0} \"A\"\n  method POST\n  path \"/g/{0}\"\n"
        "entity Ent_{0} \"E\" {{\n  id: Int @pk\n  amount: Int\n  status: Enum(draft, active, closed) "
        "@default(draft)\n}}\n"
        "performs(Actor_{0}, Uc_{0})\nowns(Sys_{0}, Ent_{0})\nowns(Alt_{0}, Ent_{0})\ncontains(Sys_{0}, Api_{0})\n"
        "invokes(Uc_{0}, Api_{0})\ncreates(Api_{0}, Ent_{0})\nupdates(Uc_{0}, Ent_{0})\nraises(Uc_{0}, Ev_{0})\n"
        "transitions(Ent_{0}.status, Ev_{0}, draft -> active)\nsets(Uc_{0}, Ent_{0}, status == active)\n"
        "forbidden(Ent_{0}, status == closed, amount < 0)\n"
        "invariant(Ent_{0}).when(status == active).then(amount >= 0)\nrequired(Ent_{0}, status == active)\n"
        "after(Uc_{0}).assert(Ent_{0}.status == active)\n",
        g);
    if (g == 0) continue;
    out += fmt::format(
        "relate(Ent_{0}, Ent_{1}, N:1)\ncoordinates(Uc_{0}, Ent_{0}, Ent_{1})\ninvokes(Uc_{0}, Api_{1})\n"
        "forbidden(Ent_{0}, Ent_{1}, Ent_{0}.status == active, Ent_{1}.status == closed)\n"
        "invariant(Ent_{0}, Ent_{1}).when(Ent_{0}.status == active).then(Ent_{1}.amount >= Ent_{0}.amount)\n"
        "when(Ent_{1}, status == closed).none(Ent_{0}, status == active)\n",
        g, g - 1);
  }
  return out;
}

TEST(CheckWarnings, ThreadsChangeNothing) {
  const testing::BuiltModel built = testing::build_text(large_model(1700));
  ASSERT_EQ(built.diagnostics.find("error:"), std::string::npos) << built.diagnostics.substr(0, 2000);
  const Model& model = built.build.model;
  ASSERT_GE(model.predicates.size(), kPredicatesWorthThreads);

  // The consistency checks one after the other, in their order.
  std::vector<std::string> expected;
  const Diagnostics parts[] = {access::check_permissions(model), access::check_api_usage(model),
                               access::check_ownership(model),
                               access::separate_write_diagnostics(model, access::transaction_boundaries(model)),
                               access::check_event_usage(model)};
  for (const Diagnostics& part : parts)
    for (const Diagnostic& diagnostic : part) expected.push_back(diagnostic_message(diagnostic.kind));
  const size_t consistency = expected.size();
  ASSERT_GT(consistency, 0u);
  // The state findings of a cap no entity reaches and above the one under
  // which entities are derived side by side: one entity at a time.
  for (const StatePatternResult& result : analyze_state_patterns(model, {}, 1'000'000))
    for (const StateFinding& finding : result.diagnostics)
      expected.push_back("state derivation for entity '" + result.entity_id + "': " + state_check_sentence(finding));
  ASSERT_GT(expected.size(), consistency);

  for (int run = 0; run < 2; ++run) EXPECT_EQ(collect_check_warnings(model), expected) << "run " << run;
}

}  // namespace
}  // namespace trovlet
