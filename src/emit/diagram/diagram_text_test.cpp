// Element texts, orderings and names of the diagrams, on small models built
// directly in their arenas.
#include <gtest/gtest.h>

#include "core/testing/statement_tables.h"
#include "emit/diagram/diagram_names.h"
#include "emit/diagram/element_text.h"
#include "emit/diagram/orderings.h"

namespace trovlet {
namespace {

// The label is derived from the id, so "cust" is labelled "cust label". A missing description and
// an empty one stay distinct: the default is nullopt, while "" is stored as present.
ElementRecord element(std::string id, std::optional<std::string> description = std::nullopt) {
  return ElementRecord{id, id + " label", std::move(description)};
}

// Sets only the two ends and the kind; the other fields of the predicate keep their defaults. The
// keys need not name live elements, since the debug orderings these edges go through take no
// model.
Predicate relation(NodeId subject, EdgeKind kind, NodeId object) {
  Predicate p;
  p.subject = subject;
  p.object = object;
  p.kind = kind;
  return p;
}

// Builds one actor and one entity, reads their texts back, then probes keys that match no element.
TEST(ElementText, StaleKeysReadAsAbsent) {
  Model model;
  const ActorKey actor = model.actors.add(element("cust", ""));
  const EntityKey entity = model.entities.add(EntityRecord{{"order", "Order", "rows"}, {}, {}, {}, {}, {}});
  EXPECT_EQ(node_id_text(model, actor), "cust");
  EXPECT_EQ(node_label_text(model, entity), "Order");
  EXPECT_EQ(node_description(model, entity), "rows");
  EXPECT_EQ(node_description(model, actor), "");  // present but empty
  model.actors.add(element("plain"));
  // The second actor added sits in slot 2 at version 1. It is live but has no description, so
  // absence here comes from the record and not from the key.
  EXPECT_EQ(node_description(model, ActorKey{2, 1}), std::nullopt);
  // Four ways a key can miss: an occupied slot with another version, a slot past the last one,
  // slot 0, and a key into an arena that holds nothing.
  for (NodeId stale : {NodeId(ActorKey{1, 2}), NodeId(ActorKey{9, 1}), NodeId(ActorKey{0, 1}), NodeId(AdrKey{1, 1})}) {
    EXPECT_EQ(node_id_text(model, stale), std::nullopt);
    EXPECT_EQ(node_label_text(model, stale), std::nullopt);
    EXPECT_EQ(node_description(model, stale), std::nullopt);
  }
}

// Several inputs give the same output: "a_b", "a-b" and "a.b" all become "a_b", so a sanitized id
// alone does not tell elements apart. The "ü" of "über" takes two bytes in UTF-8 yet yields one
// underscore, as does the four-byte emoji.
TEST(ElementText, SanitizesIdsOneUnderscorePerCharacter) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"Order-Item.x9", "Order_Item_x9"}, {"a_b", "a_b"}, {"a-b", "a_b"}, {"a.b", "a_b"},
      {"über", "_ber"},                   {"\U0001F464", "_"}, {"", ""},     {"Sales Rep", "Sales_Rep"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitize_diagram_id(c.in), c.out) << c.in;
}

// The text holds the kind, the key type, and the slot and version joined by "v". Slot 0xFFFFFFFF
// prints as "null" with no version. These spellings are sort keys for the edge orderings below, so
// changing one can reorder diagrams.
TEST(Orderings, DebugTexts) {
  EXPECT_EQ(node_id_debug_text(ActorKey{3, 1}), "Actor(ActorKey(3v1))");
  EXPECT_EQ(node_id_debug_text(DomainObjectKey{12, 1}), "DomainObject(DomainObjectKey(12v1))");
  EXPECT_EQ(node_id_debug_text(PermissionKey{0xFFFFFFFFu, 1}), "Permission(PermissionKey(null))");
  EXPECT_EQ(edge_kind_debug_text(EdgeKind::RelateManyToMany), "RelateManyToMany");
}

TEST(Orderings, EdgesCompareWholeDebugTexts) {
  const NodeId actor = ActorKey{1, 1};
  // Slot 10 before slot 2: "1" then "0" sorts before "2".
  std::vector<Predicate> predicates = {relation(actor, EdgeKind::Reads, EntityKey{2, 1}),
                                       relation(actor, EdgeKind::Reads, EntityKey{10, 1})};
  // The sorts move pointers, not predicates, so the checks compare addresses. The vector of
  // predicates must not grow while these pointers are in use.
  std::vector<const Predicate*> edges = {&predicates[0], &predicates[1]};
  sort_edges_by_debug(edges);
  EXPECT_EQ(edges[0], &predicates[1]);
  EXPECT_TRUE(edge_debug_order(predicates[1], predicates[0]));

  // Same ends, different kinds: model order under edge_debug_order, kind name
  // order under edge_kind_debug_order.
  std::vector<Predicate> kinds = {relation(actor, EdgeKind::Reads, EntityKey{1, 1}),
                                  relation(actor, EdgeKind::Owns, EntityKey{1, 1})};
  std::vector<const Predicate*> by_debug = {&kinds[0], &kinds[1]};
  sort_edges_by_debug(by_debug);
  // Reads and Owns tie here because this order leaves the kind out; the stable sort then keeps
  // Reads first, as in the model.
  EXPECT_EQ(by_debug[0], &kinds[0]);
  EXPECT_FALSE(edge_debug_order(kinds[1], kinds[0]));
  std::vector<const Predicate*> by_kind = {&kinds[0], &kinds[1]};
  sort_edges_by_kind_debug(by_kind);
  // With equal ends the kind name decides, and "Owns" sorts before "Reads".
  EXPECT_EQ(by_kind[0], &kinds[1]);
  EXPECT_TRUE(edge_kind_debug_order(kinds[1], kinds[0]));
}

// The ids go in as "ab", "a", "B", followed by two keys without an element. Byte order puts "B"
// (0x42) before "a" (0x61), and "a" before "ab" because it is a prefix of it.
TEST(Orderings, IdOrderIsByteOrderWithStaleKeysFirst) {
  Model model;
  std::vector<NodeId> nodes;
  for (std::string id : {"ab", "a", "B"}) nodes.emplace_back(model.actors.add(element(id)));
  nodes.emplace_back(ActorKey{7, 1});
  nodes.emplace_back(ActorKey{8, 1});
  sort_by_id(model, nodes);
  std::vector<std::string_view> ids;
  // Keys without an element have no id to show, so "-" stands in for them in the expected list.
  for (NodeId node : nodes) ids.push_back(node_id_text(model, node).value_or("-"));
  EXPECT_EQ(ids, (std::vector<std::string_view>{"-", "-", "B", "a", "ab"}));
  EXPECT_EQ(nodes[0], NodeId(ActorKey{7, 1}));  // stale ones keep their order
  // The order predicate on its own agrees with the sort: slot 7 names nothing, so it comes before
  // the live "ab" in slot 1.
  EXPECT_TRUE(node_id_order(model, ActorKey{7, 1}, ActorKey{1, 1}));
}

TEST(Orderings, TransitionsByJoinedStateAndEventIds) {
  Model model;
  const StateKey open = model.states.add(StateRecord{element("open"), false});
  const StateKey paid = model.states.add(StateRecord{element("paid"), false});
  // e2 is registered before e1 so that arena order and id order disagree; a sort by slot would
  // fail the check below.
  const EventKey e2 = model.events.add(element("e2"));
  const EventKey e1 = model.events.add(element("e1"));
  StateTransition by_e2{"status", "open", "paid", EntityKey{1, 1}, e2, open, paid};
  StateTransition by_e1{"status", "open", "paid", EntityKey{1, 1}, e1, open, paid};
  // Both transitions run from open to paid, which leaves the event id to decide. The resolved
  // entries point at the local records, so those must outlive the vector.
  std::vector<ResolvedTransition> transitions = {{open, paid, &by_e2}, {open, paid, &by_e1}};
  sort_transitions(model, transitions);
  EXPECT_EQ(transitions[0].record, &by_e1);
  EXPECT_TRUE(transition_order(model, transitions[0], transitions[1]));

  // Pairs by source state only: equal sources keep their order.
  std::vector<std::pair<StateKey, int>> pairs = {{paid, 1}, {open, 2}, {open, 3}};
  // The comparison looks at the source state alone, so {open, 2} and {open, 3} tie. Only a stable
  // sort guarantees that they stay in that order.
  std::stable_sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) {
    return from_state_order(model, a, b);
  });
  EXPECT_EQ(pairs, (std::vector<std::pair<StateKey, int>>{{open, 2}, {open, 3}, {paid, 1}}));
}

// Four kinds of clash in one model: the same id across kinds, the same id within a kind, an id
// that looks like a generated alias, and an id equal to a reserved word.
TEST(DiagramNames, EachElementGetsOneNameAndCollisionsGetAliases) {
  Model model;
  const ActorKey actor = model.actors.add(element("order"));
  const EntityKey entity = model.entities.add(EntityRecord{{"order", "Order", {}}, {}, {}, {}, {}, {}});
  const DomainObjectKey object = model.domain_objects.add(element("order"));
  const UseCaseKey first = model.usecases.add(UseCaseRecord{element("pay"), {}, {}, {}, {}, {}});
  const UseCaseKey second = model.usecases.add(UseCaseRecord{element("pay"), {}, {}, {}, {}, {}});
  const UseCaseKey third = model.usecases.add(UseCaseRecord{element("pay"), {}, {}, {}, {}, {}});
  const UseCaseKey taken = model.usecases.add(UseCaseRecord{element("usecase__pay_2"), {}, {}, {}, {}, {}});
  const UseCaseKey system = model.usecases.add(UseCaseRecord{element("System"), {}, {}, {}, {}, {}});

  DiagramNames names(model);
  // The reservation comes before the first name is asked for, so the use case "System" cannot take
  // the bare word and gets "usecase__System".
  names.reserve("System");
  EXPECT_EQ(names.name_of(actor), "order");
  EXPECT_EQ(names.name_of(entity), "entity__order");
  EXPECT_EQ(names.name_of(object), "domain_object__order");
  // Asked for before the use cases called "pay", so this element holds "usecase__pay_2" under its
  // own id by the time the third of them needs a number.
  EXPECT_EQ(names.name_of(taken), "usecase__pay_2");
  EXPECT_EQ(names.name_of(first), "pay");
  EXPECT_EQ(names.name_of(second), "usecase__pay");
  // "pay" and "usecase__pay" went to the first two, and "usecase__pay_2" is another element's id,
  // so the count moves on to 3.
  EXPECT_EQ(names.name_of(third), "usecase__pay_3");
  EXPECT_EQ(names.name_of(system), "usecase__System");
  EXPECT_EQ(names.name_of(entity), "entity__order");  // asked again: the same name
  EXPECT_EQ(names.name_of(ActorKey{5, 1}), std::nullopt);
  // An alias is the kind word, two underscores and the sanitized id; an empty id leaves just the
  // prefix.
  EXPECT_EQ(diagram_alias("input", ""), "input__");
}

// In a model built from its text every id is in the model's name table,
// which the names keep taken names by: a reserved word, an id and an alias
// that another element's id already is still collide.
TEST(DiagramNames, CollisionsAmongTheModelsOwnNames) {
  testing::BuiltModel built = testing::build_text(
      "actor order \"O\"\nactor entity__order \"E\"\nentity order \"O\" { id: Int @pk }\n"
      "domain_object order \"D\"\nusecase System \"S\"\nusecase pay \"P\"\n");
  // The keys below are found by position, so the test stops here if the text did not build without
  // diagnostics.
  ASSERT_EQ(built.diagnostics, "");
  const Model& model = built.build.model;
  DiagramNames names(model);
  names.reserve("System");
  // No other element is called "pay"; the reservation alone pushes the use case to its alias.
  names.reserve("pay");
  EXPECT_EQ(names.name_of(model.actors.key_at(0)), "order");
  EXPECT_EQ(names.name_of(model.actors.key_at(1)), "entity__order");
  // Both first choices are gone: "order" belongs to the first actor and "entity__order" is the
  // second actor's own id. The number is added to the alias, not to the plain id.
  EXPECT_EQ(names.name_of(model.entities.key_at(0)), "entity__order_2");
  EXPECT_EQ(names.name_of(model.domain_objects.key_at(0)), "domain_object__order");
  EXPECT_EQ(names.name_of(model.usecases.key_at(0)), "usecase__System");
  EXPECT_EQ(names.name_of(model.usecases.key_at(1)), "usecase__pay");
  EXPECT_EQ(names.name_of(model.actors.key_at(0)), "order");
}

// Each id tests one side of a matching rule: whole words with case, whole words in any case, exact
// words, and endings.
TEST(DiagramNames, ReservedWordsAndEndingsExactOrInAnyCase) {
  Model model;
  const ActorKey end = model.actors.add(element("end"));
  const ActorKey End = model.actors.add(element("End"));
  const StateKey note = model.states.add(StateRecord{element("NOTE"), false});
  const StateKey notes = model.states.add(StateRecord{element("notes"), false});
  const StateKey proto = model.states.add(StateRecord{element("__proto__"), false});
  const StateKey to_string = model.states.add(StateRecord{element("ToString"), false});
  const StateKey redirection = model.states.add(StateRecord{element("Lr_reDirection"), false});
  const StateKey leading = model.states.add(StateRecord{element("direction_lr"), false});
  const std::string_view flowchart[] = {"end"};
  const std::string_view endings[] = {"direction"};
  const std::string_view state[] = {"note"};
  const std::string_view exact[] = {"__proto__", "toString"};

  DiagramNames names(model);
  // The flag is false, so case counts: "end" is refused and "End" passes.
  names.reserve(ReservedWords{flowchart, false});
  // The flag is true, so "NOTE" matches "note", while "notes" is a different word and passes. The
  // exact list ignores the flag: "ToString" is not "toString" and stays. Endings follow the flag,
  // so "Lr_reDirection" is refused, but "direction_lr" only starts with the word and is kept.
  names.reserve(ReservedWords{state, true, exact, endings});
  EXPECT_EQ(names.name_of(end), "actor__end");
  EXPECT_EQ(names.name_of(End), "End");
  EXPECT_EQ(names.name_of(note), "state__NOTE");
  EXPECT_EQ(names.name_of(notes), "notes");
  // Four underscores in a row: two join the kind word to the id, and two belong to "__proto__"
  // itself.
  EXPECT_EQ(names.name_of(proto), "state____proto__");
  EXPECT_EQ(names.name_of(to_string), "ToString");
  // The alias ends so too: the first free number after it.
  EXPECT_EQ(names.name_of(redirection), "state__Lr_reDirection_2");
  EXPECT_EQ(names.name_of(leading), "direction_lr");
  EXPECT_EQ(diagram_alias("actor", "Sales Rep"), "actor__Sales_Rep");
}

// One alias per thing however often asked; a second thing with the same base
// gets the first free number, which a later base may itself collide with.
TEST(DistinctAliases, SameKeySameAliasSharedBaseNumbered) {
  DistinctAliases aliases;
  EXPECT_EQ(aliases.alias("a", "uc__order"), "uc__order");
  EXPECT_EQ(aliases.alias("b", "uc__order"), "uc__order_2");
  // For a key already seen the new base is not used at all; the first alias comes back.
  EXPECT_EQ(aliases.alias("a", "ignored"), "uc__order");
  // The base itself was handed to "b" as a numbered alias, so it is numbered in turn.
  EXPECT_EQ(aliases.alias("c", "uc__order_2"), "uc__order_2_2");
  // "uc__order" and "uc__order_2" are both in use, so the next free number is 3.
  EXPECT_EQ(aliases.alias("d", "uc__order"), "uc__order_3");
  // Slot and version are the same, so the kind must be part of the key, or an actor and a use case
  // would share an alias.
  EXPECT_NE(DistinctAliases::key_of(NodeId(ActorKey{1, 0})), DistinctAliases::key_of(NodeId(UseCaseKey{1, 0})));
}

}  // namespace
}  // namespace trovlet
