// The model graph diff on pairs of small models: what counts as a change,
// the statuses, and the orders of nodes and edges.
#include "emit/diagram/graph_diff.h"

#include <gtest/gtest.h>

#include "core/testing/statement_tables.h"
#include "emit/diagram/kind_filters.h"

namespace trovlet {
namespace {

using testing::BuiltModel;
using testing::Files;

// With no default case, a compiler that checks enum switches can point out a status added later.
// The empty return serves values outside the enum.
std::string_view status_word(DiffStatus status) {
  switch (status) {
    case DiffStatus::Added: return "added";
    case DiffStatus::Removed: return "removed";
    case DiffStatus::Changed: return "changed";
    case DiffStatus::Context: return "context";
  }
  return "";
}

// One line per node ("added actor::a 'A'") and per edge ("removed
// actor::a:performs:usecase::u").
std::string diff_lines(const GraphDiff& diff) {
  // Nodes come first and both lists keep their order, so comparing this text checks the order of
  // the entries as well as their content.
  std::string out;
  for (const DiffNodeEntry& node : diff.nodes)
    out += fmt::format("{} {}::{} '{}'\n", status_word(node.status), node.kind, node.id, node.label);
  for (const DiffEdgeEntry& edge : diff.edges)
    out += fmt::format("{} {}\n", status_word(edge.status), diff_edge_key_text(edge.key));
  return out;
}

// A build error marks the test as failed and prints the diagnostics, but the model is still
// returned and the test goes on.
BuiltModel built(const Files& files) {
  BuiltModel model = testing::build_texts(files);
  EXPECT_FALSE(has_errors(model.build.diagnostics)) << model.diagnostics;
  return model;
}

struct DiffCase {
  std::string name;
  Files base;
  Files current;
  // Edge kinds to keep, by name. The cases that leave it empty still compare performs relations,
  // so empty means no filter.
  std::vector<std::string> edge_kinds;
  std::string expected;
};

// Each case compares the whole output, so an extra line fails it just as a missing one does. An
// empty expected text means that nothing at all is reported, not even context nodes.
TEST(GraphDiff, ComparesByKindAndId) {
  const std::string uc = "actor a \"A\"\nusecase u \"U\"\n";
  const DiffCase cases[] = {
      {"identical", {{"m.trov", uc + "performs(a, u)\n"}}, {{"m.trov", uc + "performs(a, u)\n"}}, {}, ""},
      {"declaration order and file split are no change",
       {{"m.trov", uc + "performs(a, u)\n"}},
       {{"x.trov", "usecase u \"U\"\nperforms(a, u)\n"}, {"y.trov", "actor a \"A\"\n"}},
       {},
       ""},
      {"a relation stated twice is one edge",
       {{"m.trov", uc + "performs(a, u)\n"}},
       {{"m.trov", uc + "performs(a, u)\nperforms(a, u)\n"}},
       {},
       ""},
      {"an ADR and its relations never show",
       {{"m.trov", uc}},
       {{"m.trov", uc + "adr d \"D\"\ndecides(d, u)\n"}},
       {},
       ""},
      {"a label change alone",
       {{"m.trov", uc}},
       {{"m.trov", "actor a \"Clerk\"\nusecase u \"U\"\n"}},
       {},
       "changed actor::a 'Clerk'\n"},
      {"an added element with its relation; the other end is context",
       {{"m.trov", uc}},
       {{"m.trov", uc + "actor b \"B\"\nperforms(b, u)\n"}},
       {},
       "added actor::b 'B'\ncontext usecase::u 'U'\nadded actor::b:performs:usecase::u\n"},
      {"a removed end with a changed label shows as changed",
       {{"m.trov", uc + "usecase v \"V\"\nperforms(a, u)\nperforms(a, v)\n"}},
       {{"m.trov", "actor a \"Clerk\"\nusecase u \"U\"\nperforms(a, u)\n"}},
       {},
       "changed actor::a 'Clerk'\nremoved usecase::v 'V'\nremoved actor::a:performs:usecase::v\n"},
      {"relations of kinds filtered out are not compared; nodes still are",
       {{"m.trov", uc + "usecase v \"V\"\n"}},
       {{"m.trov", "actor a \"A\"\nusecase u \"U2\"\nusecase v \"V\"\nperforms(a, u)\nperforms(a, v)\n"}},
       {"uses"},
       "changed usecase::u 'U2'\n"},
  };
  for (const DiffCase& c : cases) {
    const BuiltModel base = built(c.base);
    const BuiltModel current = built(c.current);
    // Both models are reduced with the same options. The node-kind list is left empty, so a case
    // can narrow the relations alone.
    const EmitOptions options = apply_kind_filters(EmitOptions{}, {}, c.edge_kinds);
    EXPECT_EQ(diff_lines(compute_graph_diff(base.build.model, current.build.model, options)), c.expected)
        << c.name;
  }
}

// The two modules may each declare an actor x, giving two elements with the key (actor, x). They
// must fold into one node, and "Second" wins only if sorting keeps equal keys in the order they
// were selected.
TEST(GraphDiff, SharedIdInOneModelIsOneNodeWithTheLaterLabel) {
  const BuiltModel model = built({{"a.trov", "module a\nactor x \"First\"\n"}, {"b.trov", "module b\nactor x \"Second\"\n"}});
  const DiffGraph graph = build_diff_graph(model.build.model, EmitOptions{});
  ASSERT_EQ(graph.nodes.size(), 1u);
  EXPECT_EQ(graph.nodes[0].label, "Second");
}

TEST(GraphDiff, EdgesSortByKeyTextThenAddedBeforeRemoved) {
  // Label and target are fixed, so only the source and the status can decide the order.
  auto entry = [](std::string source_kind, std::string source_id, DiffStatus status) {
    return DiffEdgeEntry{{std::move(source_kind), std::move(source_id), "uses", "extsystem", "p"}, status};
  };
  // "a-b" before "a": the key texts differ where "-" meets the ":" after
  // the shorter kind name, and "-" is the smaller byte.
  EXPECT_TRUE(diff_edge_order(entry("a-b", "x", DiffStatus::Added), entry("a", "x", DiffStatus::Added)));
  // With equal key texts the status decides, and the swapped pair below must give the opposite
  // answer.
  EXPECT_TRUE(diff_edge_order(entry("a", "x", DiffStatus::Added), entry("a", "x", DiffStatus::Removed)));
  EXPECT_FALSE(diff_edge_order(entry("a", "x", DiffStatus::Removed), entry("a", "x", DiffStatus::Added)));
  // An entry is never before itself, as the standard sorts require of a comparison.
  EXPECT_FALSE(diff_edge_order(entry("a", "x", DiffStatus::Added), entry("a", "x", DiffStatus::Added)));
}

TEST(GraphDiff, AliasesAndDisplayTexts) {
  // The hyphen inside the id and the joint between kind and id both come out as "_".
  EXPECT_EQ(diff_node_alias("N_", "actor", "order-clerk"), "N_actor_order_clerk");
  EXPECT_EQ(diff_node_alias("n_", "domain-object", "Order"), "n_domain_object_Order");
  EXPECT_EQ(sanitize_diff_id(""), "node");
  // Two bytes forming one character give a single "_", so replacement goes by character, not by
  // byte. The literal is split because "b" and "e" are hex digits and would be read into the
  // escape.
  EXPECT_EQ(sanitize_diff_id("\xC3\xBC" "ber"), "_ber");
  // A label equal to the id isn't repeated; a different one follows on its own line.
  EXPECT_EQ(diff_node_display_text({"actor", "clerk", "clerk", DiffStatus::Added}), "actor::clerk");
  EXPECT_EQ(diff_node_display_text({"actor", "clerk", "Order clerk", DiffStatus::Added}), "actor::clerk\nOrder clerk");
}

}  // namespace
}  // namespace trovlet
