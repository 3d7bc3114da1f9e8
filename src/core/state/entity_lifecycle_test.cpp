/*
 * Builds small models from text, derives their entity lifecycles and compares the outcome with
 * expected strings. The table test goes through lifecycles_text, which renders one line per
 * lifecycle, so a case pins the chosen column, the State ids, the moves and both ends together
 * with their order. The other tests look at the model directly where that rendering is too coarse:
 * which State belongs to which entity, the canonical names in the state map, and the agreement of
 * the column-only lookup with the full one. The models share the events and use case of kEvents.
 */
#include "core/state/entity_lifecycle.h"

#include <gtest/gtest.h>

#include <set>

#include <fmt/format.h>

#include "core/testing/statement_tables.h"

namespace trovlet {
namespace {

// Keeps the order of the keys, so a wrongly ordered list fails a comparison just as a wrong member
// does.
std::string state_ids(const Model& model, const std::vector<StateKey>& keys) {
  std::vector<std::string_view> ids;
  for (StateKey key : keys) ids.push_back(model.states.get(key).id);
  return fmt::format("[{}]", fmt::join(ids, " "));
}

// States appear by id but moves by the names the transition carries, so one line shows both sides
// of the mapping: "order_x order_y" next to "x->y".
std::string lifecycle_text(const Model& model, const EntityLifecycle& l) {
  std::vector<std::string> moves;
  for (const StateTransition& t : l.transitions) moves.push_back(t.from + "->" + t.to);
  return fmt::format("{}.{} states={} moves=[{}] initial={} terminal={}\n", model.entities.get(l.entity).id,
                     l.column, state_ids(model, l.states), fmt::join(moves, " "), state_ids(model, l.initial_states),
                     state_ids(model, l.terminal_states));
}

// A build error is reported without stopping the test, and only text containing "error:" counts,
// so a model that merely draws warnings passes. A model without lifecycles gives the empty string.
std::string lifecycles_text(const std::string& text) {
  testing::BuiltModel built = testing::build_text(text);
  EXPECT_EQ(built.diagnostics.find("error:"), std::string::npos) << built.diagnostics;
  std::string out;
  for (const EntityLifecycle& l : entity_lifecycles(built.build.model)) out += lifecycle_text(built.build.model, l);
  return out;
}

// The model text is appended to kEvents before it is built; the expected text needs one
// newline-ended line for each lifecycle, and the name is printed on a mismatch.
struct LifecycleCase {
  const char* name;
  std::string model;
  std::string lifecycles;
};

// Declares what the statements of the cases refer to: transitions name Go or Stop, and sets
// effects name U. It ends in a newline so that a case's text can follow directly.
const std::string kEvents = "event Go \"Go\"\nevent Stop \"Stop\"\nusecase U \"U\"\n";

// Some cases sit on a boundary. Without transitions, e3.kind matches only State a, 1 of 3
// variants, and loses to e3.lane with 2 of 3; e4.lane qualifies with exactly half, 2 of 4. For
// entity d the first effect sets early, yet late is expected because it is declared first. For
// entity c the rule names only the Int column n, yet the Enum column kind is chosen.
TEST(EntityLifecycles, ColumnStatesAndEnds) {
  const LifecycleCase cases[] = {
      {"a status-like column wins over one sorting first",
       "entity order \"O\" { phase: Enum(a, b) status: Enum(x, y) }\n"
       "transitions(order.phase, Go, a -> b)\ntransitions(order.status, Stop, x -> y)\n",
       "order.status states=[order_x order_y] moves=[x->y] initial=[order_x] terminal=[order_y]\n"},
      {"of two status-like columns the first in byte order",
       "entity order \"O\" { b_status: Enum(a, b) a_status: Enum(x, y) }\n"
       "transitions(order.b_status, Go, a -> b)\ntransitions(order.a_status, Stop, x -> y)\n",
       "order.a_status states=[order_x order_y] moves=[x->y] initial=[order_x] terminal=[order_y]\n"},
      {"a single column need not be status-like",
       "entity order \"O\" { stage: Enum(a, b) }\ntransitions(order.stage, Go, a -> b)\n",
       "order.stage states=[order_a order_b] moves=[a->b] initial=[order_a] terminal=[order_b]\n"},
      {"states follow the variants, ends follow the moves",
       "entity order \"O\" { status: Enum(closed, active, new) }\n"
       "transitions(order.status, Go, new -> active)\ntransitions(order.status, Stop, active -> closed)\n",
       "order.status states=[order_closed order_active order_new] moves=[new->active active->closed] "
       "initial=[order_new] terminal=[order_closed]\n"},
      {"a cycle through every state has no ends",
       "entity order \"O\" { status: Enum(a, b) }\n"
       "transitions(order.status, Go, a -> b)\ntransitions(order.status, Stop, b -> a)\n",
       "order.status states=[order_a order_b] moves=[a->b b->a] initial=[] terminal=[]\n"},
      {"a State matching ignoring case that comes first is taken",
       "state PAID \"P\"\nstate order_paid \"P\"\nentity order \"O\" { status: Enum(pending, paid) }\n"
       "transitions(order.status, Go, pending -> paid)\n",
       "order.status states=[order_pending PAID] moves=[pending->paid] initial=[order_pending] terminal=[PAID]\n"},
      {"the prefixed State that comes first is taken",
       "state order_paid \"P\"\nstate PAID \"P\"\nentity order \"O\" { status: Enum(pending, paid) }\n"
       "transitions(order.status, Go, pending -> paid)\n",
       "order.status states=[order_pending order_paid] moves=[pending->paid] initial=[order_pending] "
       "terminal=[order_paid]\n"},
      {"without transitions an Enum column half of State ids qualifies",
       "state a \"A\"\nstate b \"B\"\nentity e3 \"E\" { kind: Enum(a, z, y) lane: Enum(a, b, c) }\n"
       "entity e4 \"E\" { lane: Enum(a, b, c, d) }\n",
       "e3.lane states=[a b] moves=[] initial=[] terminal=[]\n"
       "e4.lane states=[a b] moves=[] initial=[] terminal=[]\n"},
      {"an entity only set on a Bool column gets it with empty lists",
       "entity flagged \"F\" { id: Int @pk on: Bool }\nsets(U, flagged, on == true)\n",
       "flagged.on states=[] moves=[] initial=[] terminal=[]\n"},
      {"an implied column prefers an Enum the effects set, then a status-like one",
       "entity a \"A\" { kind: Enum(x, y) mode: Enum(p, q) }\nsets(U, a, mode == q)\n"
       "entity b \"B\" { kind: Enum(x, y) phase_status: Enum(p, q) on: Bool }\nsets(U, b, on == true)\n"
       "entity c \"C\" { kind: Enum(x, y) n: Int }\nforbidden(c, n > 3)\n",
       "a.mode states=[] moves=[] initial=[] terminal=[]\n"
       "b.phase_status states=[] moves=[] initial=[] terminal=[]\n"
       "c.kind states=[] moves=[] initial=[] terminal=[]\n"},
      {"of several set columns and no Enum, the first in column order",
       "entity d \"D\" { id: Int @pk late: Bool early: Bool }\nsets(U, d, early == false)\n"
       "sets(U, d, late == true)\n",
       "d.late states=[] moves=[] initial=[] terminal=[]\n"},
      {"an entity with nothing to go on has no lifecycle", "entity plain \"P\" { id: Int @pk kind: Enum(x, y) }\n",
       ""},
      {"sorted by entity id, upper case first",
       "entity b \"B\" { status: Enum(x, y) }\nentity B \"B\" { status: Enum(x, y) }\n"
       "transitions(b.status, Go, x -> y)\ntransitions(B.status, Go, x -> y)\n",
       "B.status states=[B_x B_y] moves=[x->y] initial=[B_x] terminal=[B_y]\n"
       "b.status states=[b_x b_y] moves=[x->y] initial=[b_x] terminal=[b_y]\n"},
  };
  // A failing case does not stop the ones after it. The match is exact, so it also checks the
  // order in which entity_lifecycles returns several entities.
  for (const LifecycleCase& c : cases) EXPECT_EQ(lifecycles_text(kEvents + c.model), c.lifecycles) << c.name;
}

// A State that one entity's transitions stand on is never another's: not
// when "{entity}_{state}" of two entities gives one id (a_b with c, a with
// b_c), nor when a state name is another entity's State id in other case.
TEST(EntityLifecycles, StatesOfAnotherEntityAreNeverTaken) {
  // Here a_b with c and a with b_c both spell a_b_c, while Q's state x gives Q_x, which in lower
  // case is the variant q_x of entity e. Each entity has one transition between its two variants,
  // so the States it may use are exactly the two ends of that transition.
  testing::BuiltModel built = testing::build_text(
      kEvents +
      "entity a_b \"AB\" { status: Enum(x, c) }\nentity a \"A\" { status: Enum(x, b_c) }\n"
      "entity Q \"Q\" { status: Enum(x, y) }\nentity e \"E\" { status: Enum(q_x, y) }\n"
      "transitions(a_b.status, Go, x -> c)\ntransitions(a.status, Go, x -> b_c)\n"
      "transitions(Q.status, Go, x -> y)\ntransitions(e.status, Go, q_x -> y)\n");
  const Model& model = built.build.model;
  const std::vector<EntityLifecycle> lifecycles = entity_lifecycles(model);
  // Stops here if an entity is missing, because the loop below would otherwise pass without having
  // checked it.
  ASSERT_EQ(lifecycles.size(), 4u);
  // Shared by all four entities, unlike the set own below, which starts empty for each: own
  // catches a State taken from elsewhere, seen catches one handed out twice.
  std::set<StateKey> seen;
  for (const EntityLifecycle& l : lifecycles) {
    const std::string_view entity = model.entities.get(l.entity).id;
    std::set<StateKey> own;
    for (const StateTransition& t : l.transitions) own.insert({t.from_state, t.to_state});
    EXPECT_EQ(l.states.size(), 2u) << entity;
    for (StateKey state : l.states) {
      EXPECT_TRUE(own.count(state)) << entity << " takes " << model.states.get(state).id;
      EXPECT_TRUE(seen.insert(state).second) << model.states.get(state).id << " stands for two entities";
    }
  }
  // A reference to the shared id names the State made first.
  const std::optional<NodeId> named = lookup_name_filtered_by_kind(model.name_index, NodeKind::State, "a_b_c");
  ASSERT_TRUE(named);
  // The label tells the two States with this id apart: c comes from a_b, whose transition stands
  // first, while a's State would come from b_c.
  EXPECT_EQ(model.states.get(named->key<NodeKind::State>()).label, "c");
}

// With State a alone, 1 of 3 variants matches, which is under half. No transition, effect or rule
// names e either, so nothing else gives it a column.
TEST(EntityLifecycles, OneStateColumnTooFewStateIds) {
  // One State id among three variants is not enough.
  EXPECT_EQ(lifecycles_text(kEvents + "state a \"A\"\nentity e \"E\" { lane: Enum(a, b, c) }\n"), "");
}

// The transition writes pending and PAID where the column declares Pending and paid. Both the
// State ids and the mapped names must use the declared spelling.
TEST(EntityLifecycles, StateMapNamesCanonicalVariants) {
  testing::BuiltModel built = testing::build_text(kEvents +
                                                  "entity order \"O\" { status: Enum(Pending, paid) }\n"
                                                  "transitions(order.status, Go, pending -> PAID)\n");
  // Requires no diagnostics at all, so a difference in case alone must not even draw a warning.
  ASSERT_EQ(built.diagnostics, "");
  const Model& model = built.build.model;
  std::optional<LifecycleStateMap> map = entity_lifecycle_of(model, model.entities.key_at(0));
  ASSERT_TRUE(map);
  EXPECT_EQ(map->column, "status");
  std::vector<std::string> names;
  for (const auto& [key, name] : map->states) names.push_back(model.states.get(key).id + "=" + name);
  // The state map has no meaningful order, so the pairs are sorted before the comparison; upper
  // case comes first in byte order, which puts order_Pending ahead of order_paid.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"order_Pending=Pending", "order_paid=paid"}));
}

// The column alone, as the state analysis asks for it, is the column of
// the full state map; "-" for an entity without lifecycle.
TEST(EntityLifecycles, ColumnAloneIsTheStateMapsColumn) {
  // Each expected text holds "entity=column" and a space per entity, the last one included. In the
  // third model e5 matches 1 of 3 variants and so gets "-", beside e3 with 2 of 3 and e4 with 2 of
  // 4.
  const std::pair<const char*, const char*> cases[] = {
      {"entity o \"O\" { phase: Enum(a, b) status: Enum(x, y) }\n"
       "transitions(o.phase, Go, a -> b)\ntransitions(o.status, Stop, x -> y)\n",
       "o=status "},
      {"entity o \"O\" { b_status: Enum(a, b) a_status: Enum(x, y) stage: Enum(p, q) }\n"
       "transitions(o.stage, Go, p -> q)\ntransitions(o.b_status, Go, a -> b)\ntransitions(o.a_status, Stop, x -> y)\n",
       "o=a_status "},
      {"state a \"A\"\nstate b \"B\"\nentity e3 \"E\" { kind: Enum(a, z, y) lane: Enum(a, b, c) }\n"
       "entity e4 \"E\" { lane: Enum(a, b, c, d) }\nentity e5 \"E\" { lane: Enum(a, x, y) }\n",
       "e3=lane e4=lane e5=- "},
      {"entity plain \"P\" { id: Int @pk kind: Enum(x, y) }\n", "plain=- "},
  };
  for (const auto& [text, expected] : cases) {
    testing::BuiltModel built = testing::build_text(kEvents + text);
    ASSERT_EQ(built.diagnostics.find("error:"), std::string::npos) << built.diagnostics;
    const Model& model = built.build.model;
    // One index serves both lookups for all entities of the model, so the two answers are compared
    // on the same data.
    const LifecycleIndex index = index_lifecycles(model);
    std::string columns;
    for (const auto& [key, record] : model.entities) {
      const std::optional<LifecycleStateMap> map = entity_lifecycle_of(model, index, key);
      const std::optional<std::string> column = entity_lifecycle_column(model, index, key);
      // Comparing optionals also checks presence: a column without a state map, or the reverse,
      // fails here.
      EXPECT_EQ(column, map ? std::optional<std::string>(map->column) : std::nullopt) << text;
      columns += record.id + "=" + column.value_or("-") + " ";
    }
    EXPECT_EQ(columns, expected) << text;
  }
}

TEST(EntityLifecycles, StatusLike) {
  // The match is case-sensitive and wants either the whole name or an ending after an underscore:
  // Status fails on case, xstatus lacks the underscore, and statuses goes on past the word.
  for (std::string_view yes : {"status", "_status", "order_status"}) EXPECT_TRUE(is_status_like(yes)) << yes;
  for (std::string_view no : {"Status", "xstatus", "statuses", "state"}) EXPECT_FALSE(is_status_like(no)) << no;
}

}  // namespace
}  // namespace trovlet
