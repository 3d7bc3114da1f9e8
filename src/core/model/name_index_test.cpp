/*
 * Checks the name index through its free functions, from insertion with repeats to each kind of
 * lookup, and then the span table with the diagnostics located through it. Each test builds its
 * own index or table, so none depends on another's entries.
 */
#include "core/model/name_index.h"

#include <gtest/gtest.h>

#include "core/model/span_table.h"

namespace trovlet {
namespace {

TEST(NameIndex, CandidatesPerKindAndModule) {
  NameIndex index;
  // The two entities differ in index and the actor in kind, so a lookup that returns the wrong
  // candidate fails the comparison.
  const NodeId sales_order = EntityKey{1, 1};
  const NodeId billing_order = EntityKey{2, 1};
  const NodeId order_actor = ActorKey{1, 1};
  EXPECT_FALSE(name_index_insert(index, "Order", sales_order, "sales"));
  EXPECT_FALSE(name_index_insert(index, "Order", billing_order, "billing"));
  EXPECT_FALSE(name_index_insert(index, "Order", order_actor, std::nullopt));
  // Same kind and module: a duplicate, nothing added.
  EXPECT_TRUE(name_index_insert(index, "Order", EntityKey{3, 1}, "sales"));
  // The absent module counts as one value of its own.
  EXPECT_TRUE(name_index_insert(index, "Order", ActorKey{2, 1}, std::nullopt));

  // Three of the five inserts were accepted, and their kind words come back in insertion order
  // with entity repeated.
  EXPECT_EQ(lookup_name(index, "Order"), NameLookup(NameMany{{"entity", "entity", "actor"}}));
  EXPECT_EQ(lookup_name(index, "Nope"), NameLookup(NameAbsent{}));
  EXPECT_EQ(lookup_name(NameIndex{}, "Order"), NameLookup(NameAbsent{}));

  EXPECT_EQ(lookup_name_filtered(index, "Order", "billing"), billing_order);
  // This path was never interned, so the lookup ends before it walks the chain.
  EXPECT_EQ(lookup_name_filtered(index, "Order", "nowhere"), std::nullopt);
  // The second actor was refused as a repeat, which leaves one match for the kind.
  EXPECT_EQ(lookup_name_filtered_by_kind(index, NodeKind::Actor, "Order"), order_actor);
  EXPECT_EQ(lookup_name_filtered_by_kind(index, NodeKind::Entity, "Order"), std::nullopt);  // two entities
  // The module settles what the kind alone could not in the expectation above.
  EXPECT_EQ(find_name_candidate(index, NodeKind::Entity, "Order", "sales"), sales_order);
  // The actor was declared without a module, so naming one excludes it.
  EXPECT_EQ(find_name_candidate(index, NodeKind::Actor, "Order", "sales"), std::nullopt);

  EXPECT_EQ(declaring_module(index, "Order", billing_order), "billing");
  EXPECT_EQ(declaring_module(index, "Order", order_actor), std::nullopt);  // no module
  EXPECT_EQ(declaring_module(index, "Order", EntityKey{3, 1}), std::nullopt);  // not indexed
}

TEST(NameIndex, SingleCandidateIsOne) {
  NameIndex index;
  name_index_insert(index, "Pay", UseCaseKey{1, 1}, std::nullopt);
  EXPECT_EQ(lookup_name(index, "Pay"), NameLookup(NameOne{UseCaseKey{1, 1}}));
  EXPECT_EQ(lookup_name(index, "pay"), NameLookup(NameAbsent{}));  // exact, case-sensitive
}

TEST(SpanTable, KeysByKindWordAndId) {
  SpanTable table;
  set_span(table, NodeKind::Entity, "Order", SourceSpan{5, 9, 0});
  set_span(table, NodeKind::Entity, "Order", SourceSpan{10, 20, 1});  // the later registration wins
  EXPECT_EQ(span_of(table, "entity", "Order"), (SourceSpan{10, 20, 1}));
  // The id is known to the table, but its chain holds no entry of this kind.
  EXPECT_EQ(span_of(table, "actor", "Order"), std::nullopt);

  Diagnostics list;
  push_element_diagnostic(table, list, "entity", "Order", diag::undefined_symbol("x"), Severity::Warning);
  push_element_diagnostic(table, list, "actor", "Order", diag::undefined_symbol("y"), Severity::Error);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].span, (SourceSpan{10, 20, 1}));
  EXPECT_EQ(list[0].severity, Severity::Warning);
  // A missing span does not drop the diagnostic; it is appended without a location.
  EXPECT_EQ(list[1].span, std::nullopt);
}

}  // namespace
}  // namespace trovlet
