/*
 * Builds small models from element declarations and relation statements, then compares the flows
 * and warnings drawn from them with exact expected text. The table test runs both analyses on a
 * shared set of elements, so its cases differ only in their statements. Two further tests cover id
 * order with a model that has no events, and the source span of a warning.
 */
#include "core/access/event_flows.h"

#include "core/access/access_testing.h"

namespace trovlet::access::event_flows_test {
namespace {

using testing::build_clean;
using testing::ids;

// E and e differ only in letter case, so the cases also show that ids are told apart by case.
const char* const kElements = "usecase U V W; buc B C; event E e";
const char* const kOrder = "entity Order \"Order\" { id: Int @pk status: Enum(draft, open, done) }\n";

// "E raised[U] uc[V] buc[B] tr[draft>open]", one line per flow.
std::string flows_text(const Model& model, const std::vector<EventFlow>& flows) {
  std::string out;
  for (const EventFlow& f : flows) {
    std::string transitions;
    for (const auto& [from, to] : f.transitions) transitions += (transitions.empty() ? "" : ",") + from + ">" + to;
    out += fmt::format("{} raised[{}] uc[{}] buc[{}] tr[{}]\n", element_id(model, f.event),
                       ids(model, f.raised_by_usecases), ids(model, f.triggers_usecases), ids(model, f.triggers_bucs),
                       transitions);
  }
  return out;
}

// Each case gives a name, its statements, the expected flows and the expected warnings. Statement
// order and repeats must survive: raises(V, E) before raises(U, E) prints V,U, and triggers(E, W)
// written twice prints W twice and warns twice. A never raised event gets no second warning for
// lacking links, yet its triggered use cases are still checked for a BUC.
TEST(EventFlows, LinksAndChecks) {
  const std::vector<testing::AnalysisCase> cases = {
      {"nothing links the events", "",
       "E raised[] uc[] buc[] tr[]\ne raised[] uc[] buc[] tr[]\n",
       "event 'E' is never raised by any use case\nevent 'e' is never raised by any use case\n"},
      {"never raised wins over outbox, transitions and triggers",
       "outbox(E)\ntriggers(E, B)\ntransitions(Order.status, E, draft -> open)\nraises(U, e)\ntriggers(e, C)\n",
       "E raised[] uc[] buc[B] tr[draft>open]\ne raised[U] uc[] buc[C] tr[]\n",
       "event 'E' is never raised by any use case\n"},
      {"raised into the outbox, or not", "raises(U, E)\noutbox(E)\nraises(U, e)\n",
       "E raised[U] uc[] buc[] tr[]\ne raised[U] uc[] buc[] tr[]\n",
       "event 'e' is raised but has no transitions and triggers no use case or BUC\n"},
      {"a transition alone connects", "raises(U, E)\ntransitions(Order.status, E, draft -> open)\n"
                                      "transitions(Order.status, E, open -> done)\nraises(U, e)\ntriggers(e, B)\n",
       "E raised[U] uc[] buc[] tr[draft>open,open>done]\ne raised[U] uc[] buc[B] tr[]\n", ""},
      {"a triggered use case outside every BUC, once per statement",
       "raises(V, E)\nraises(U, E)\ntriggers(E, W)\ntriggers(E, W)\ntriggers(E, V)\ncontains(B, V)\n"
       "raises(U, e)\ntriggers(e, W)\n",
       "E raised[V,U] uc[W,W,V] buc[] tr[]\ne raised[U] uc[W] buc[] tr[]\n",
       "event 'E' triggers use case 'W' which belongs to no BUC\n"
       "event 'E' triggers use case 'W' which belongs to no BUC\n"
       "event 'e' triggers use case 'W' which belongs to no BUC\n"},
      {"an unraised event's triggers are still checked", "triggers(e, W)\nraises(U, E)\noutbox(E)\n",
       "E raised[U] uc[] buc[] tr[]\ne raised[] uc[W] buc[] tr[]\n",
       "event 'e' is never raised by any use case\nevent 'e' triggers use case 'W' which belongs to no BUC\n"},
  };
  testing::expect_analysis_cases(
      kElements, cases, [](const Model& model) { return flows_text(model, event_flows(model)); }, check_event_usage,
      kOrder);
}

TEST(EventFlows, ByteOrderOfIdsAndNoEvents) {
  // Declared out of order on purpose: by bytes, uppercase B precedes the lowercase letters, and a
  // precedes its extension ab.
  testing::BuiltModel built = build_clean("event ab a b B", "");
  const Model& model = built.build.model;
  std::vector<EventKey> order;
  for (const EventFlow& f : event_flows(model)) order.push_back(f.event);
  EXPECT_EQ(ids(model, order), "B,a,ab,b");

  testing::BuiltModel empty = build_clean("usecase U", "");
  EXPECT_TRUE(event_flows(empty.build.model).empty());
  EXPECT_TRUE(check_event_usage(empty.build.model).empty());
}

TEST(EventFlows, WarningsAreLocated) {
  testing::BuiltModel built = build_clean("usecase U W; event E", "raises(U, E)\ntriggers(E, W)\n");
  const Model& model = built.build.model;
  const Diagnostics warnings = check_event_usage(model);
  // E is raised and triggers something, so it draws no warning of its own; the one left is about W
  // lying in no BUC.
  ASSERT_EQ(warnings.size(), 1u);
  // The warning points at the triggered use case, not at event E, which its message also names.
  EXPECT_EQ(warnings[0].span, span_of(model.span_table, "usecase", "W"));
  EXPECT_EQ(warnings[0].severity, Severity::Warning);
}

}  // namespace
}  // namespace trovlet::access::event_flows_test
