/*
 * Pins down the kind filters from raw user text to the final masks: normalising, reporting unknown
 * names, storing the lists and matching kinds against them. Most cases go through
 * apply_kind_filters as a caller would; those with a record named raw fill the lists by hand to
 * reach spellings that normalising would have changed. The last test covers how scopes are built
 * from id lists.
 */
#include "emit/diagram/kind_filters.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

using Names = std::vector<std::string>;

// The cases mark the limits of normalising as well as its effect: a blank name becomes empty, a
// non-ASCII capital keeps its case while the ASCII letters around it change, and an inner space
// survives.
TEST(KindFilters, NormalizesUserWrittenNames) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {" Domain_Object\t", "domain-object"}, {"HAS_PERMISSION", "has-permission"}, {"1:N", "1:n"},
      {"DomainObject", "domainobject"},      {"   ", ""},                          {"Ünit_X", "Ünit-x"},
      {"a b", "a b"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_kind_name(c.in), c.out) << c.in;
}

// "Value_Object" and "value-object" both reach a known name and drop out. The blank name is
// reported as an empty string, and "foo" is reported twice because repeats are not merged.
TEST(KindFilters, ReportsUnknownNamesInNormalFormAndOrderWithRepeats) {
  EXPECT_EQ(unknown_node_kinds({"Value_Object", "value-object", "valueobject", "adr", " ", "foo", "foo"}),
            (Names{"valueobject", "", "foo", "foo"}));
  // "relate" is a filter name of its own, so it is accepted although it names no single kind;
  // "RELATES" is not a variant of it and is reported in lower case.
  EXPECT_EQ(unknown_edge_kinds({"Has_Permission", "relate", "1:N", "N:M", "owns", "baz", "RELATES"}),
            (Names{"baz", "relates"}));
  UnknownKinds both = validate_kind_filters({"Actor", "foo_bar"}, {"owns", "baz"});
  EXPECT_EQ(both.node_kinds, (Names{"foo-bar"}));
  EXPECT_EQ(both.edge_kinds, (Names{"baz"}));
}

// The counts tie the kind tables to the accepted names: 39 edge kinds plus the group name "relate"
// make 40. Adding a kind means changing these numbers and those in the header's comments.
TEST(KindFilters, AcceptsEveryKindNameAndNothingElse) {
  Names nodes, edges;
  for (NodeKind kind : kAllNodeKinds) nodes.emplace_back(node_kind_cli_name(kind));
  for (EdgeKind kind : kAllEdgeKinds) edges.emplace_back(edge_kind_cli_name(kind));
  edges.emplace_back("relate");
  EXPECT_EQ(nodes.size(), 31u);
  EXPECT_EQ(edges.size(), 40u);
  EXPECT_TRUE(unknown_node_kinds(nodes).empty());
  EXPECT_TRUE(unknown_edge_kinds(edges).empty());
}

TEST(KindFilters, ApplyReplacesBothListsAndKeepsTheRest) {
  EmitOptions options;
  options.scope = EmitScope::bucs({"B1"});
  options.show_description = true;
  // A leftover entry shows that the new list replaces the old one instead of being appended to it.
  options.node_kinds = {"old"};
  EmitOptions applied = apply_kind_filters(options, {"Domain_Object", "x"}, {" Maps_Field "});
  EXPECT_EQ(applied.node_kinds, (Names{"domain-object", "x"}));
  EXPECT_EQ(applied.edge_kinds, (Names{"maps-field"}));
  EXPECT_EQ(applied.scope, options.scope);
  EXPECT_TRUE(applied.show_description);
}

// An empty list means no filter, so every bit must be set, not none.
TEST(KindFilters, EmptyListsPassEverything) {
  EmitOptions options;
  EXPECT_TRUE(node_kind_mask(options).all());
  EXPECT_TRUE(edge_kind_mask(options).all());
}

TEST(KindFilters, NodeFilterSelectsKindsByName) {
  for (std::string name : {"value-object", "value_object", "Value-Object"}) {
    EmitOptions options = apply_kind_filters({}, {name}, {});
    NodeKindMask mask = node_kind_mask(options);
    // A count of one together with the bit below proves that no other kind slipped through.
    EXPECT_EQ(mask.count(), 1u) << name;
    EXPECT_TRUE(mask[node_kind_index(NodeKind::ValueObject)]) << name;
  }
  // An entry stored without normalising still matches in its underscored form.
  EmitOptions raw;
  raw.node_kinds = {"domain_object"};
  EXPECT_TRUE(node_kind_matches(raw, NodeKind::DomainObject));
  EXPECT_TRUE(node_kind_matches(apply_kind_filters({}, {"adr"}, {}), NodeKind::Adr));
}

TEST(KindFilters, EdgeFilterSelectsRelationKinds) {
  struct Case {
    Names filter;
    std::vector<EdgeKind> passes;
  } cases[] = {
      {{"relate"},
       {EdgeKind::RelateOneToOne, EdgeKind::RelateOneToMany, EdgeKind::RelateManyToOne, EdgeKind::RelateManyToMany}},
      {{"1:n"}, {EdgeKind::RelateOneToMany}},
      {{"Has_Permission"}, {EdgeKind::HasPermission}},
      {{"HAS_PERMISSION", "has-permission"}, {EdgeKind::HasPermission}},
      {{"owns", "reads"}, {EdgeKind::Reads, EdgeKind::Owns}},
  };
  for (const Case& c : cases) {
    EdgeKindMask mask = edge_kind_mask(apply_kind_filters({}, {}, c.filter));
    EdgeKindMask want;
    for (EdgeKind kind : c.passes) want[edge_kind_index(kind)] = true;
    // Comparing whole masks also fails when a kind passes that the case does not list.
    EXPECT_EQ(mask, want) << c.filter.front();
  }
  // The snake-case label matches as it stands too.
  EmitOptions raw;
  // Normalising would turn these into "has-permission" and "1:n"; stored raw, they can match only
  // through the label.
  raw.edge_kinds = {"has_permission", "1:N"};
  EXPECT_TRUE(edge_kind_matches(raw, EdgeKind::HasPermission));
  EXPECT_TRUE(edge_kind_matches(raw, EdgeKind::RelateOneToMany));
  EXPECT_FALSE(edge_kind_matches(raw, EdgeKind::RelateOneToOne));
}

// An empty id list gives the unrestricted scope, not one that admits nothing. Repeated ids are
// kept as given.
TEST(EmitOptions, BucScopeOfNoIdsIsTheDefaultRecord) {
  EXPECT_EQ(emit_options_for_bucs({}), EmitOptions{});
  EmitOptions twice = emit_options_for_bucs({"B1", "B1"});
  EXPECT_EQ(twice.scope.kind, EmitScopeKind::Bucs);
  EXPECT_EQ(twice.scope.ids, (Names{"B1", "B1"}));
  EXPECT_EQ(EmitScope::use_cases({}), EmitScope::all());
}

}  // namespace
}  // namespace trovlet
