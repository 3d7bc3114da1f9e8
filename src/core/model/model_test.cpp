/*
 * Checks that one NodeId reads elements from different arenas, that a bad node gives null or ends
 * the process depending on the function called, and that the table-generated arena fields and
 * traits pair up with the right kinds.
 */
#include "core/model/model.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(Model, ReadsAnyElementThroughItsNodeId) {
  Model model;
  EXPECT_EQ(element_count(model, NodeKind::Entity), 0u);
  ActorKey actor = model.actors.add(ElementRecord{"Clerk", "A clerk", std::nullopt});
  EntityRecord order;
  order.id = "Order";
  order.label = "An order";
  order.description = "Placed by customers";
  EntityKey entity = model.entities.add(order);
  UseCaseRecord pay;
  pay.id = "Pay";
  // Added through arena_of rather than the named field, so the generic route is checked against
  // the lookups below.
  UseCaseKey usecase = arena_of<NodeKind::UseCase>(model).add(pay);

  EXPECT_EQ(element_id(model, actor), "Clerk");
  EXPECT_EQ(element_label(model, entity), "An order");
  EXPECT_EQ(element_description(model, entity), "Placed by customers");
  EXPECT_EQ(element_description(model, usecase), std::nullopt);
  EXPECT_EQ(element_count(model, NodeKind::Entity), 1u);
  // One use case was added and this key names another slot, so the lookup gives null.
  EXPECT_EQ(find_element_record(model, NodeId(UseCaseKey{2, 1})), nullptr);
  // The constraint arena is still empty; records in other arenas do not answer for a key of this
  // kind.
  EXPECT_EQ(find_element_record(model, NodeId(ConstraintKey{1, 1})), nullptr);
  EXPECT_EQ(find_element_record(model, NodeId(actor))->id, "Clerk");
}

TEST(ModelDeathTest, ForeignNodeAborts) {
  Model model;
  // The model is empty, so the arena lookup behind element_id stops with this message instead of
  // returning a view.
  EXPECT_DEATH((void)element_id(model, NodeId(ActorKey{1, 1})), "stale or foreign arena key");
}

TEST(Model, ArenaFieldsFollowKindOrder) {
  Model model;
  EXPECT_EQ(&arena_of<NodeKind::DomainObject>(model), &model.domain_objects);
  EXPECT_EQ(&arena_of<NodeKind::ValueObject>(model), &model.value_objects);
  EXPECT_EQ(&arena_of<NodeKind::Medium>(model), &model.media);
  static_assert(std::is_same_v<KindTraits<NodeKind::Constraint>::Record, NfrRecord>);
  static_assert(std::is_same_v<KindTraits<NodeKind::Field>::Key, FieldKey>);
}

}  // namespace
}  // namespace trovlet
