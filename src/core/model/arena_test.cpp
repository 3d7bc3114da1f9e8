/*
 * Checks the arena's numbering, lookups and block storage, then the node ids built from its keys
 * and the table of edge kinds. The arena tests rely on keys being predictable: the nth record
 * added gets index n and version 1, so a test can write a key out by hand and expect it to match.
 * Death tests cover the calls that end the process instead of returning nothing. Each test builds
 * its own data, so their order does not matter.
 */
#include "core/model/arena.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "core/model/edge_kind.h"
#include "core/model/node_id.h"

namespace trovlet {
namespace {

TEST(Arena, NumbersFromOneInInsertionOrder) {
  Arena<UseCaseKey, std::string> arena;
  EXPECT_EQ(arena.size(), 0u);
  UseCaseKey a = arena.add("a");
  UseCaseKey b = arena.add("b");
  UseCaseKey c = arena.add("c");
  EXPECT_EQ(a, (UseCaseKey{1, 1}));
  EXPECT_EQ(c, (UseCaseKey{3, 1}));
  EXPECT_EQ(arena.get(b), "b");
  std::string walked;
  std::vector<UseCaseKey> keys;
  for (auto [key, record] : arena) {
    walked += record;
    keys.push_back(key);
  }
  EXPECT_EQ(walked, "abc");
  EXPECT_EQ(keys, arena.keys());
  EXPECT_EQ(keys, (std::vector<UseCaseKey>{a, b, c}));
}

// An index outside 1 to size() or a version other than 1 names no record; find then gives null,
// where get would end the process.
TEST(Arena, CheckingLookupRejectsForeignKeys) {
  Arena<ActorKey, int> arena;
  arena.add(7);
  EXPECT_NE(arena.find(ActorKey{1, 1}), nullptr);
  EXPECT_EQ(arena.find(ActorKey{0, 1}), nullptr);  // the sentinel
  EXPECT_EQ(arena.find(ActorKey{2, 1}), nullptr);
  EXPECT_EQ(arena.find(ActorKey{1, 2}), nullptr);
}

// Records go in fixed blocks: a walk, a lookup and a copy must cross block
// ends as if the records were one run, and no record may move while more
// are added.
TEST(Arena, ManyRecordsKeepOrderAndPlace) {
  // With 4-byte ints a block holds 16384 / 4 = 4096 records, so 10,000 fill two blocks and put
  // 1,808 in a third.
  constexpr int kCount = 10'000;  // several blocks of ints
  Arena<ActorKey, int> arena;
  // Makes room for three block headers, not for the records: add still allocates each block as it
  // is reached.
  arena.reserve(kCount);
  const ActorKey first = arena.add(0);
  const int* first_place = &arena.get(first);
  for (int i = 1; i < kCount; ++i) arena.add(i);
  EXPECT_EQ(&arena.get(first), first_place);
  ASSERT_EQ(arena.size(), static_cast<size_t>(kCount));
  int expected = 0;
  for (auto [key, record] : arena) {
    ASSERT_EQ(record, expected);
    ASSERT_EQ(key, arena.key_at(static_cast<size_t>(expected)));
    ++expected;
  }
  EXPECT_EQ(expected, kCount);
  EXPECT_EQ(*arena.find(ActorKey{kCount, 1}), kCount - 1);
  EXPECT_EQ(arena.find(ActorKey{kCount + 1, 1}), nullptr);

  Arena<ActorKey, int> copy = arena;
  // Copying a vector need not keep its spare capacity, so this add may have to reserve the last
  // block again before appending. The source arena must not grow with it.
  const ActorKey added = copy.add(kCount);
  EXPECT_EQ(added, (ActorKey{kCount + 1, 1}));
  EXPECT_EQ(copy.get(added), kCount);
  // Index 4097 is position 4096, the first slot of the second block.
  EXPECT_EQ(copy.get(ActorKey{4097, 1}), 4096);
  EXPECT_EQ(arena.size(), static_cast<size_t>(kCount));

  Arena<ActorKey, int> moved = std::move(arena);
  EXPECT_EQ(moved.size(), static_cast<size_t>(kCount));
  EXPECT_EQ(moved.get(first), 0);
  EXPECT_EQ(arena.size(), 0u);  // emptied, like a moved-from vector
  EXPECT_EQ(arena.find(first), nullptr);
  // With no blocks left numbering starts over, so the new record gets a key equal to the old
  // `first`.
  EXPECT_EQ(arena.add(5), first);
}

TEST(ArenaDeathTest, StaleKeyAborts) {
  Arena<ActorKey, int> arena;
  arena.add(7);
  EXPECT_DEATH(arena.get(ActorKey{1, 2}), "stale or foreign arena key");
  EXPECT_DEATH(arena.get(ActorKey{0, 1}), "stale or foreign arena key");
  EXPECT_DEATH(arena.get(ActorKey{5, 1}), "stale or foreign arena key");
}

TEST(NodeId, TextFormAndOrder) {
  EXPECT_EQ(node_id_text(ActorKey{1, 1}), "Actor(ActorKey(1v1))");
  EXPECT_EQ(node_id_text(UseCaseKey{3, 1}), "UseCase(UseCaseKey(3v1))");
  EXPECT_EQ(node_id_text(DomainObjectKey{2, 1}), "DomainObject(DomainObjectKey(2v1))");
  // Byte order of the text puts the tenth before the second.
  EXPECT_LT(node_id_text(UseCaseKey{10, 1}), node_id_text(UseCaseKey{2, 1}));
}

TEST(NodeId, EqualityAndHashCoverKindIndexAndVersion) {
  NodeId actor = ActorKey{1, 1};
  NodeId entity = EntityKey{1, 1};
  EXPECT_NE(actor, entity);
  EXPECT_EQ(actor, NodeId(ActorKey{1, 1}));
  EXPECT_NE(actor, NodeId(ActorKey{1, 2}));
  EXPECT_EQ(actor.as<NodeKind::Actor>(), (ActorKey{1, 1}));
  // Asking for another kind gives nothing here, while key ends the process.
  EXPECT_EQ(actor.as<NodeKind::Entity>(), std::nullopt);
  // The repeated actor must hash and compare equal to the first, leaving two members.
  std::unordered_set<NodeId> set{actor, entity, actor};
  EXPECT_EQ(set.size(), 2u);
}

TEST(NodeIdDeathTest, KeyOfWrongKindAborts) {
  NodeId actor = ActorKey{1, 1};
  // The expected message is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH((void)actor.key<NodeKind::Entity>(), "Actor\\(ActorKey\\(1v1\\)\\) is not a Entity");
}

TEST(EdgeKind, TableOrderAndNames) {
  EXPECT_EQ(kEdgeKindCount, 39u);
  EXPECT_EQ(edge_kind_index(EdgeKind::Performs), 0u);
  EXPECT_EQ(edge_kind_index(EdgeKind::Owns), 34u);
  // Relate kinds are those numbered above Owns, 35 to 38, so a kind's place in the table decides
  // whether it counts as one.
  EXPECT_EQ(edge_kind_index(EdgeKind::RelateManyToMany), 38u);
  EXPECT_EQ(edge_kind_label(EdgeKind::HasPermission), "has_permission");
  EXPECT_EQ(edge_kind_cli_name(EdgeKind::HasPermission), "has-permission");
  EXPECT_EQ(edge_kind_variant_name(EdgeKind::ErrorResponse), "ErrorResponse");
  EXPECT_EQ(edge_kind_label(EdgeKind::RelateOneToMany), "1:N");
  EXPECT_EQ(edge_kind_cli_name(EdgeKind::RelateOneToMany), "1:n");
  EXPECT_FALSE(is_relate_kind(EdgeKind::Owns));
  EXPECT_TRUE(is_relate_kind(EdgeKind::RelateOneToOne));
  EXPECT_EQ(edge_kind_from_cli_name("maps-field"), EdgeKind::MapsField);
  EXPECT_EQ(edge_kind_from_cli_name("maps_field"), std::nullopt);
}

}  // namespace
}  // namespace trovlet
