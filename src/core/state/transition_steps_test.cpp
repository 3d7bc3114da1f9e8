/*
 * Checks the steps and findings built for an entity by comparing them as text. steps_text builds a
 * model from its source text, derives the axes of entity `o`, runs build_transition_steps and
 * prints one line per step, then one line starting with "!" per finding. Because whole strings are
 * compared, the tests pin down the order of steps, pairs and findings as well as their content.
 * One table covers lifecycle, access, effect and trigger rules, and a second test covers scope.
 */
#include "core/state/transition_steps.h"

#include <gtest/gtest.h>

#include "core/query/buc_scope.h"
#include "core/state/entity_axes.h"
#include "core/testing/state_text.h"

namespace trovlet::transition_steps_test {
namespace {

// An empty list prints as [], so a step without a guard reads "[] -> [x=b]".
std::string pairs_text(const std::vector<StepPair>& pairs) {
  std::vector<std::string> parts;
  for (const StepPair& p : pairs) parts.push_back(fmt::format("{}={}", p.column, abstract_value_plain_text(p.value)));
  return fmt::format("[{}]", fmt::join(parts, " "));
}

// Indexed by the numeric value of StepKind, so the names must stay in the order of that enum.
constexpr const char* kKinds[] = {"Create", "Update", "Delete"};

// The steps of entity `o` (and the findings building them added), one line each.
std::string steps_text(const std::string& text, const std::vector<std::string>& bucs = {}) {
  testing::BuiltModel built = testing::build_text(text);
  // Only diagnostics containing "error:" fail here; others are let through. The full text is
  // printed on failure.
  EXPECT_EQ(built.diagnostics.find("error:"), std::string::npos) << built.diagnostics;
  const Model& model = built.build.model;
  std::optional<ElementSet> scope;
  // An empty list leaves the scope unset, which admits every use case. That differs from a scope
  // that matches nothing, such as "Nowhere", where no step is left.
  if (!bucs.empty()) scope = buc_scope(model, bucs);
  const StateContext context = make_state_context(model, std::move(scope));
  // Dereferenced unchecked, so each model text has to declare an entity `o`.
  const EntityKey entity = *first_name_candidate(model.name_index, NodeKind::Entity, "o")->as<NodeKind::Entity>();
  std::vector<StateFinding> findings;
  const std::vector<StateAxis> axes = entity_axes(context, entity, findings);
  // Deriving the axes may add findings of its own; clearing them leaves only those of the step
  // building.
  findings.clear();
  std::string out;
  for (const TransitionStep& step : build_transition_steps(context, entity, axes, findings))
    out += fmt::format("{} {}{} {} -> {}\n", kKinds[static_cast<int>(step.kind)], step.name,
                       step.buc ? fmt::format("@{}", *step.buc) : "", pairs_text(step.guard),
                       pairs_text(step.assignments));
  for (const StateFinding& f : findings) out += "! " + testing::finding_text(f) + "\n";
  return out;
}

// The common start of each model, to which a case appends its relations. `status` serves as the
// lifecycle column, `x` and `flag` take plain effects, and the nullable `note` shows values
// reduced to null or present: note == 5 prints as note=present.
const std::string kElements =
    "buc B \"B\"\nusecase Pay \"Pay\"\nusecase Refund \"Refund\"\nusecase Ship \"Ship\"\nusecase Audit \"Audit\"\n"
    "event Paid \"Paid\"\nevent Shipped \"Shipped\"\napi PayApi \"Pay API\"\n"
    "entity o \"O\" { id: Int @pk status: Enum(pending, paid, shipped) x: Enum(a, b) flag: Bool note: Int @null }\n";

// Each case holds a name, the relations to append and the expected text. In the case of the
// triggered use case, Pay raises Paid, so the evidence is flag=true from Pay, note=null and x=b
// from Paid, then status=paid as the state reached. Ship assigns x itself, so x=b stays out of its
// guard. In the case of the updating raiser, flag=true moves to the lifecycle step, which leaves
// the create step empty, and the set on status gives only a finding.
TEST(TransitionSteps, LifecycleAccessAndEffects) {
  const testing::StateCase cases[] = {
      {"a transition raised by two use cases gives one step per raiser, in predicate order",
       "raises(Refund, Paid)\nraises(Pay, Paid)\ntransitions(o.status, Paid, pending -> paid)\n",
       "Update Refund [status=pending] -> [status=paid]\nUpdate Pay [status=pending] -> [status=paid]\n"},
      {"a transition nobody raises gives no step", "transitions(o.status, Paid, pending -> paid)\n", ""},
      {"an updating raiser has only its lifecycle step, carrying its other effects; its create step none",
       "raises(Pay, Paid)\ntransitions(o.status, Paid, pending -> paid)\nupdates(Pay, o)\ncreates(Pay, o)\n"
       "sets(Pay, o, flag == true)\nsets(Pay, o, status == shipped)\n",
       "Update Pay [status=pending] -> [status=paid flag=true]\nCreate Pay [] -> []\n"
       "! TransitionsAndSets(status)\n"},
      {"create and update without lifecycle: both steps, same assignments, by use case id then kind",
       "updates(Pay, o)\ncreates(Pay, o)\nwrites(Audit, o)\nsets(Pay, o, x == b)\n",
       "Update Audit [] -> []\nCreate Pay [] -> [x=b]\nUpdate Pay [] -> [x=b]\n"},
      {"an API's accesses count for each use case invoking it, each pair once",
       "invokes(Pay, PayApi)\ninvokes(Refund, PayApi)\ndeletes(PayApi, o)\ndeletes(Pay, o)\n",
       "Delete Pay [] -> []\nDelete Refund [] -> []\n"},
      {"conflicting effects: a, b gives b and one finding",
       "updates(Pay, o)\nsets(Pay, o, x == a)\nsets(Pay, o, x == b)\n",
       "Update Pay [] -> [x=b]\n! ConflictingEffects(Pay | x)\n"},
      {"a, b, b gives b and two findings; a, b, a gives a and one",
       "updates(Pay, o)\nsets(Pay, o, x == a)\nsets(Pay, o, x == b)\nsets(Pay, o, x == b)\n"
       "updates(Refund, o)\nsets(Refund, o, flag == true)\nsets(Refund, o, flag == false)\n"
       "sets(Refund, o, flag == true)\n",
       "Update Pay [] -> [x=b]\nUpdate Refund [] -> [flag=true]\n! ConflictingEffects(Pay | x)\n"
       "! ConflictingEffects(Pay | x)\n! ConflictingEffects(Refund | flag)\n"},
      {"each access pair repeats the reduction and its findings",
       "creates(Pay, o)\ndeletes(Pay, o)\nsets(Pay, o, x == a)\nsets(Pay, o, x == b)\n",
       "Create Pay [] -> [x=b]\nDelete Pay [] -> [x=b]\n! ConflictingEffects(Pay | x)\n"
       "! ConflictingEffects(Pay | x)\n"},
      {"effects of an event apply to its raisers; effects without access make no step",
       "raises(Pay, Shipped)\nupdates(Pay, o)\nsets(Shipped, o, note == 5)\nsets(Refund, o, flag == true)\n",
       "Update Pay [] -> [note=present]\n"},
      {"a triggered use case is guarded by what its event's raisers and the event set, and the state it reaches",
       "raises(Pay, Paid)\ntransitions(o.status, Paid, pending -> paid)\nsets(Pay, o, flag == true)\n"
       "sets(Paid, o, note == null)\nsets(Paid, o, x == b)\ntriggers(Paid, Ship)\nupdates(Ship, o)\n"
       "sets(Ship, o, x == a)\n",
       "Update Pay [status=pending] -> [status=paid flag=true note=null x=b]\n"
       "Update Ship [flag=true note=null status=paid] -> "
       "[x=a]\n"},
      {"a lifecycle column that is no axis makes no lifecycle steps and no transitions-and-sets finding",
       "entity n \"N\" { id: Int @pk }\n", ""},
  };
  // EXPECT_EQ carries on after a mismatch, so one run shows all failing cases, each by its name.
  for (const testing::StateCase& c : cases) EXPECT_EQ(steps_text(kElements + c.model), c.expected) << c.name;
}

// Only Ship belongs to B. Limiting the scope to B removes Pay's own step, yet Pay still raises
// Paid, so its flag=true goes on guarding Ship.
TEST(TransitionSteps, ScopeLimitsStepsNotEvidence) {
  const std::string model = kElements +
                            "contains(B, Ship)\nraises(Pay, Paid)\nsets(Pay, o, flag == true)\ntriggers(Paid, Ship)\n"
                            "updates(Ship, o)\nupdates(Pay, o)\n";
  // The @B suffix comes from the step's buc and appears without a scope too.
  EXPECT_EQ(steps_text(model), "Update Pay [] -> [flag=true]\nUpdate Ship@B [flag=true] -> []\n");
  EXPECT_EQ(steps_text(model, {"B"}), "Update Ship@B [flag=true] -> []\n");
  EXPECT_EQ(steps_text(model, {"Nowhere"}), "");
}

}  // namespace
}  // namespace trovlet::transition_steps_test
