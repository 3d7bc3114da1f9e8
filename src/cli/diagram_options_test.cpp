/*
 * Checks the output path, the preset lists and the merging of explicit kinds with a preset. The
 * models are built in memory and hold only the ids a case needs, so no input files are read.
 */
#include "cli/diagram_options.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

using Names = std::vector<std::string>;

// The edge cases are a trailing slash, a leading dot that starts no extension, a bare trailing dot
// that is replaced, and paths without a last name, which stay unchanged.
TEST(DiagramOptions, OutputExtensionReplacesOrAppends) {
  struct Case {
    std::string out, want;
  } cases[] = {
      {"out", "out.puml"},         {"docs/model.txt", "docs/model.puml"}, {"a.b.c", "a.b.puml"},
      {"docs/", "docs.puml"},      {".hidden", ".hidden.puml"},           {"dir.d/x", "dir.d/x.puml"},
      {"x.", "x.puml"},            {"/", "/"},                            {"..", ".."},
  };
  for (const Case& c : cases) EXPECT_EQ(with_extension(c.out, "puml").native(), c.want) << c.out;
}

TEST(DiagramOptions, PresetsAreNamedListsInNormalForm) {
  EXPECT_TRUE(view_preset_kinds(std::nullopt).node_kinds.empty());
  PresetKinds data = view_preset_kinds(ViewPreset::Data);
  EXPECT_EQ(data.node_kinds, (Names{"concept", "domain-object", "aggregate", "value-object", "entity", "state"}));
  EXPECT_EQ(data.edge_kinds, (Names{"contains", "maps-to", "relate", "transitions", "owns"}));
  // Each row is {node kinds, edge kinds}, indexed by the enum's numeric value. A preset added or
  // reordered in ViewPreset must move its row here as well.
  const size_t sizes[][2] = {{9, 12}, {8, 16}, {6, 5}, {7, 13}, {6, 5}};
  for (ViewPreset preset : {ViewPreset::Business, ViewPreset::System, ViewPreset::Data, ViewPreset::Api, ViewPreset::Ui}) {
    PresetKinds kinds = view_preset_kinds(preset);
    EXPECT_EQ(kinds.node_kinds.size(), sizes[static_cast<size_t>(preset)][0]);
    EXPECT_EQ(kinds.edge_kinds.size(), sizes[static_cast<size_t>(preset)][1]);
  }
}

TEST(DiagramOptions, ExplicitKindsReplaceTheirHalfOfThePreset) {
  Model model;
  model.bucs.add(ElementRecord{"B1", "B", std::nullopt});
  cmd::Diagram args;
  args.view_preset = ViewPreset::Data;
  args.edge_kind = {"owns"};
  // A repeated id passes the check and is no error.
  args.buc = {"B1", "B1"};
  args.show_description = true;
  Result<EmitOptions> options = diagram_emit_options(model, args);
  ASSERT_TRUE(options.ok()) << options.error().message();
  EXPECT_EQ(options->node_kinds, view_preset_kinds(ViewPreset::Data).node_kinds);
  EXPECT_EQ(options->edge_kinds, (Names{"owns"}));
  EXPECT_EQ(options->scope, EmitScope::bucs({"B1", "B1"}));
  EXPECT_TRUE(options->show_description);

  args = {};
  args.view_preset = ViewPreset::Ui;
  // Blanks and upper case are normalised to "entity", while the edge half still comes from the
  // preset.
  args.node_kind = {" Entity "};
  options = diagram_emit_options(model, args);
  ASSERT_TRUE(options.ok());
  EXPECT_EQ(options->node_kinds, (Names{"entity"}));
  EXPECT_EQ(options->edge_kinds, view_preset_kinds(ViewPreset::Ui).edge_kinds);
  EXPECT_EQ(options->scope, EmitScope::all());

  // Without arguments the result must equal default-constructed options, so no check or preset may
  // leave a trace.
  args = {};
  EXPECT_EQ(*diagram_emit_options(model, args), EmitOptions{});
}

}  // namespace
}  // namespace trovlet
