/*
 * Checks which elements the scope of a BUC takes in and what the relation queries answer, on small
 * models built by hand. A test adds elements through the fixture, keeps their keys and appends
 * relations, whose order fixes the position of each predicate. The relation index has to be built
 * after the last relation: scope_ids does so itself, while a test that calls the queries directly
 * calls index_relations first. The last test breaks that order on purpose and expects an abort.
 */
#include "core/query/buc_scope.h"

#include <gtest/gtest.h>

#include "core/query/model_queries.h"

namespace trovlet::buc_scope_test {
namespace {

// A model built by hand: elements in their arenas and the name index,
// relations appended in order.
struct Fixture {
  Model model;

  template <NodeKind K>
  ElementKey<K> add(const std::string& id, std::optional<std::string> module = std::nullopt) {
    typename KindTraits<K>::Record record;
    record.id = id;
    ElementKey<K> key = arena_of<K>(model).add(record);
    name_index_insert(model.name_index, id, key, std::move(module));
    return key;
  }
  void relate(NodeId subject, EdgeKind kind, NodeId object) {
    Predicate p;
    p.subject = subject;
    p.object = object;
    p.kind = kind;
    model.predicates.push_back(p);
  }
  std::vector<std::string> scope_ids(const std::vector<std::string>& bucs) {
    // Rebuilt on each call, so the scope walk reads an index that covers all relations added so
    // far.
    index_relations(model);
    std::vector<std::string> ids;
    // sorted() compares the kind before the index, so expected lists are grouped by kind and,
    // within a kind, follow the order of adding.
    for (NodeId node : buc_scope(model, bucs).sorted()) ids.push_back(std::string(element_id(model, node)));
    return ids;
  }
};

TEST(BucScope, FollowsOutgoingRelationsExceptRelate) {
  Fixture f;
  auto buc = f.add<NodeKind::Buc>("Checkout");
  auto uc = f.add<NodeKind::UseCase>("Pay");
  auto api = f.add<NodeKind::Api>("Charge");
  auto order = f.add<NodeKind::Entity>("Order");
  auto customer = f.add<NodeKind::Entity>("Customer");
  auto alice = f.add<NodeKind::Actor>("Alice");
  auto bob = f.add<NodeKind::Actor>("Bob");
  auto other_uc = f.add<NodeKind::UseCase>("Browse");
  f.relate(buc, EdgeKind::Contains, uc);
  f.relate(uc, EdgeKind::Invokes, api);
  f.relate(api, EdgeKind::Writes, order);
  f.relate(order, EdgeKind::RelateManyToOne, customer);  // relate is not followed
  f.relate(alice, EdgeKind::Performs, buc);              // a direct performer is in
  f.relate(alice, EdgeKind::Performs, other_uc);         // but not followed
  f.relate(bob, EdgeKind::Performs, uc);                 // performers of a use case are not
  // The BUC is already a member when the walk comes back to it, so insert returns false and it is
  // not pushed again.
  f.relate(api, EdgeKind::Contains, buc);                // a cycle ends
  // Charge comes last although the walk reaches it before Order: the result is in kind order, not
  // in walk order.
  EXPECT_EQ(f.scope_ids({"Checkout"}), (std::vector<std::string>{"Alice", "Checkout", "Pay", "Order", "Charge"}));
}

TEST(BucScope, IdsThatNameNoSingleBucGiveNothing) {
  Fixture f;
  auto buc = f.add<NodeKind::Buc>("Checkout");
  auto uc = f.add<NodeKind::UseCase>("Pay");
  f.add<NodeKind::Buc>("Twice", "a");
  f.add<NodeKind::Buc>("Twice", "b");
  // One id on two kinds: the lookup finds several elements and gives up before any kind is
  // compared, so the BUC among them is not picked.
  f.add<NodeKind::Buc>("Shared");
  f.add<NodeKind::Actor>("Shared");
  f.relate(buc, EdgeKind::Contains, uc);
  EXPECT_EQ(f.scope_ids({"Nothing"}), std::vector<std::string>{});
  EXPECT_EQ(f.scope_ids({"Pay"}), std::vector<std::string>{});
  EXPECT_EQ(f.scope_ids({"Twice"}), std::vector<std::string>{});
  EXPECT_EQ(f.scope_ids({"Shared"}), std::vector<std::string>{});
  EXPECT_EQ(f.scope_ids({}), std::vector<std::string>{});
  // An unknown id adds nothing and does not stop the ids after it; the repeated Checkout merges
  // into the same set without effect.
  EXPECT_EQ(f.scope_ids({"Nothing", "Checkout", "Checkout"}), (std::vector<std::string>{"Checkout", "Pay"}));
}

TEST(BucScope, UnionFollowsWhatAnotherScopeOnlyTouched) {
  // A use case recorded (with a kind error) as performing B1 is in B1's scope
  // without being followed; B2 reaches it and must follow it.
  Fixture f;
  auto b1 = f.add<NodeKind::Buc>("B1");
  auto b2 = f.add<NodeKind::Buc>("B2");
  auto uc = f.add<NodeKind::UseCase>("Pay");
  auto api = f.add<NodeKind::Api>("Charge");
  f.relate(uc, EdgeKind::Performs, b1);
  f.relate(b2, EdgeKind::Contains, uc);
  f.relate(uc, EdgeKind::Invokes, api);
  EXPECT_EQ(f.scope_ids({"B1"}), (std::vector<std::string>{"B1", "Pay"}));
  // With one member set shared by both walks, Pay would already be present when B2 reaches it,
  // would not be pushed, and Charge would be lost.
  EXPECT_EQ(f.scope_ids({"B1", "B2"}), (std::vector<std::string>{"B1", "B2", "Pay", "Charge"}));
}

TEST(ModelQueries, AnswerInPredicateOrderWithDuplicates) {
  Fixture f;
  auto b1 = f.add<NodeKind::Buc>("B1");
  auto b2 = f.add<NodeKind::Buc>("B2");
  auto uc = f.add<NodeKind::UseCase>("Pay");
  auto uc2 = f.add<NodeKind::UseCase>("Refund");
  auto ev = f.add<NodeKind::Event>("Paid");
  auto api = f.add<NodeKind::Api>("Charge");
  auto sys = f.add<NodeKind::System>("Shop");
  auto a = f.add<NodeKind::Actor>("A");
  auto c = f.add<NodeKind::Actor>("C");
  f.relate(uc2, EdgeKind::Raises, ev);
  f.relate(uc, EdgeKind::Raises, ev);
  f.relate(uc2, EdgeKind::Raises, ev);
  f.relate(uc, EdgeKind::Invokes, api);
  f.relate(sys, EdgeKind::Contains, api);  // right kind, wrong ends
  // usecase_bucs meets this relation among those to Pay; the edge kind matches, but the subject is
  // a System, so it must be left out.
  f.relate(sys, EdgeKind::Contains, uc);
  f.relate(b1, EdgeKind::Contains, uc);
  f.relate(c, EdgeKind::Performs, b2);
  f.relate(a, EdgeKind::Performs, b1);
  f.relate(a, EdgeKind::Performs, uc);
  f.relate(a, EdgeKind::Performs, b2);
  index_relations(f.model);
  const Model& m = f.model;
  EXPECT_EQ(event_raisers(m, ev), (std::vector<UseCaseKey>{uc2, uc, uc2}));
  EXPECT_EQ(api_invokers(m, api), std::vector<UseCaseKey>{uc});
  EXPECT_EQ(usecase_apis_invoked(m, uc), std::vector<ApiKey>{api});
  EXPECT_EQ(usecase_apis_invoked(m, uc2), std::vector<ApiKey>{});
  EXPECT_EQ(usecase_bucs(m, uc), std::vector<BucKey>{b1});
  EXPECT_EQ(usecase_performers(m, uc), std::vector<ActorKey>{a});
  // Counting from 0, the performs relations to b2 are at positions 7 and 10 and the one to b1 at
  // 8. In position order that gives c, a, a; naming b1 twice adds no entry.
  EXPECT_EQ(buc_performers(m, {b1, b2, b1}), (std::vector<ActorKey>{c, a, a}));
  EXPECT_EQ(buc_performers(m, {}), std::vector<ActorKey>{});
  EXPECT_EQ(system_names(m, {sys, SystemKey{7, 1}}), (std::vector<std::string>{"Shop", ""}));
  EXPECT_EQ(arena_keys(m.bucs), (std::vector<BucKey>{b1, b2}));
}

TEST(ModelQueriesDeathTest, StaleIndexAborts) {
  Fixture f;
  auto uc = f.add<NodeKind::UseCase>("Pay");
  auto ev = f.add<NodeKind::Event>("Paid");
  index_relations(f.model);
  f.relate(uc, EdgeKind::Raises, ev);
  EXPECT_DEATH((void)event_raisers(f.model, ev), "relation index is stale");
}

}  // namespace
}  // namespace trovlet::buc_scope_test
