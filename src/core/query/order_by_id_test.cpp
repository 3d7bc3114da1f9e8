/*
 * Checks the ordering helpers on actors: bytewise order of ids, stability among equal ids, and
 * removal of repeats. The fixture's keys carry an index that shows the order of adding, which
 * tells apart actors with the same id.
 */
#include "core/query/order_by_id.h"

#include <gtest/gtest.h>

#include <utility>

namespace trovlet::order_by_id_test {
namespace {

struct Fixture {
  Model model;
  ActorKey add(const std::string& id) {
    ElementRecord record;
    record.id = id;
    return model.actors.add(record);
  }
  // Index and id of each key: "2:b".
  std::string text(const std::vector<ActorKey>& keys) {
    std::string out;
    for (ActorKey key : keys) out += std::to_string(key.index) + ":" + model.actors.get(key).id + " ";
    return out;
  }
};

TEST(OrderById, BytewisePrefixFirstAndStable) {
  Fixture f;
  const ActorKey b = f.add("b");
  const ActorKey upper = f.add("B");
  const ActorKey ab = f.add("ab");
  const ActorKey a = f.add("a");
  const ActorKey a_other_module = f.add("a");
  const ActorKey accented = f.add("\xc3\xa9");  // é sorts after every ASCII letter
  std::vector<ActorKey> keys = {accented, a_other_module, b, ab, a, upper};
  order_by_id(f.model, keys);
  // Actor 5 stays ahead of 4 because the input had it first; keys_by_id below starts from the
  // arena's order, so there 4 leads.
  EXPECT_EQ(f.text(keys), "2:B 5:a 4:a 3:ab 1:b 6:\xc3\xa9 ");
  EXPECT_EQ(f.text(keys_by_id<NodeKind::Actor>(f.model)), "2:B 4:a 5:a 3:ab 1:b 6:\xc3\xa9 ");
}

TEST(OrderById, UniqueDropsRepeatsEvenBehindAnEqualId) {
  Fixture f;
  const ActorKey a = f.add("a");
  const ActorKey a2 = f.add("a");
  const ActorKey b = f.add("b");
  // Sorting gives a, a2, a, a2, b, b. No two neighbours in the run of id "a" are equal, so
  // comparing neighbours alone would keep all four.
  std::vector<ActorKey> keys = {b, a, a2, b, a, a2};
  order_by_id_unique(f.model, keys);
  EXPECT_EQ(f.text(keys), "1:a 2:a 3:b ");
  std::vector<ActorKey> none;
  order_by_id_unique(f.model, none);
  EXPECT_TRUE(none.empty());
}

TEST(OrderById, TuplesOfIdsAndAStaleKeyAsTheEmptyText) {
  Fixture f;
  const ActorKey a = f.add("a");
  const ActorKey b = f.add("b");
  const ActorKey stale{9, 1};
  using Pair = std::pair<ActorKey, ActorKey>;
  std::vector<Pair> pairs = {{b, a}, {a, b}, {a, a}, {a, b}, {stale, b}};
  order_by_ids_unique(pairs, [&](const Pair& p) {
    return std::tuple(id_or_empty(f.model, p.first), id_or_empty(f.model, p.second));
  });
  // Five pairs went in and (a, b) was there twice. The assertion stops the test before the
  // indexing below if the size is wrong.
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0], Pair(stale, b));
  EXPECT_EQ(pairs[1], Pair(a, a));
  EXPECT_EQ(pairs[2], Pair(a, b));
  EXPECT_EQ(pairs[3], Pair(b, a));
}

}  // namespace
}  // namespace trovlet::order_by_id_test
