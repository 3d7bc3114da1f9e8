#include "core/build/build_model.h"

#include <gtest/gtest.h>

#include "core/testing/model_text.h"

namespace trovlet {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A few facts of a built model, enough to tell two builds apart.
std::string summary(const LoadedSources& sources, const ModelBuild& built) {
  std::string out = testing::rendered(sources, built.diagnostics);
  for (const auto& [key, entity] : built.model.entities) {
    out += "entity " + entity.id + ":";
    for (const ColumnDef& column : entity.columns) out += " " + column.name;
    out += "\n";
  }
  out += "actors " + std::to_string(built.model.actors.size()) + ", states " +
         std::to_string(built.model.states.size()) + ", predicates " + std::to_string(built.model.predicates.size()) +
         ", transitions " + std::to_string(built.model.state_transitions.size()) + "\n";
  return out;
}

// The build that frees the syntax trees makes the same model and the same
// diagnostics as the one that keeps them, and keeps every source text.
TEST(BuildModel, ReleasingTheTreesChangesNoResult) {
  struct Case {
    const char* name;
    Files files;
  };
  const Case cases[] = {
      {"repeats of one kind, id and module are dropped after the first",
       {{"a.trov", "actor A \"1\"\nactor A \"2\"\nusecase A \"3\"\nperforms(A, A)\n"},
        {"b.trov", "actor A \"4\"\n"}}},
      {"the same id in two modules is two elements",
       {{"a.trov", "module a\nactor A \"1\"\n"},
        {"b.trov", "module b\nimport a.{A as X}\nactor A \"2\"\nuses(X, A)\n"}}},
      {"statements after the elements they name, across files",
       {{"a.trov", "performs(Clerk, Sell)\ntransitions(Order.status, Paid, draft -> paid)\n"},
        {"b.trov",
         "actor Clerk \"C\"\nusecase Sell \"S\"\nevent Paid \"P\"\n"
         "entity Order \"O\" {\n  id: Int @pk\n  status: Enum(draft, paid)\n}\n"}}},
      {"clauses on the wrong kind and repeated columns",
       {{"a.trov",
         "actor A \"A\"\n  priority \"high\"\nentity E \"E\" {\n  id: Int\n  id: String\n}\n"
         "relate(E, E, N:1)\nproperty P \"P\"\n  always(E.id >= 0)\n"}}},
  };
  for (const Case& c : cases) {
    const LoadedSources kept = testing::sources_of(c.files);
    LoadedSources released = testing::sources_of(c.files);
    const std::string expected = summary(kept, build_model(kept));
    const ModelBuild built = build_model(released, SyntaxTrees::Release);
    EXPECT_EQ(summary(released, built), expected) << c.name;
    for (size_t file = 0; file < c.files.size(); ++file) {
      EXPECT_TRUE(released.files[file].parsed.declarations.empty()) << c.name;
      EXPECT_EQ(released.files[file].text(), c.files[file].second) << c.name;
      EXPECT_FALSE(kept.files[file].parsed.declarations.empty()) << c.name;
    }
  }
}

// Repeated column names are reported at each repeat, in column order,
// whether the declaration has a few columns or many.
TEST(BuildModel, RepeatedColumnsInShortAndLongLists) {
  auto entity = [](const std::vector<const char*>& names) {
    std::string text = "entity E \"E\" {\n";
    for (const char* name : names) text += std::string("  ") + name + ": Int\n";
    return text + "}\n";
  };
  auto repeat = [](int line, const char* name) {
    return "error: m.trov:" + std::to_string(line) + ":3: duplicate column '" + name +
           "' on entity 'E'\n  hint: each column/field name must be unique within the declaration\n";
  };
  std::vector<const char*> many;
  const char* const kNames[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"};
  for (const char* name : kNames) many.push_back(name);
  many.push_back("c");
  many.push_back("a");
  many.push_back("c");
  struct Case {
    const char* name;
    std::vector<const char*> columns;
    std::string expected;
  };
  const Case cases[] = {
      {"few columns", {"a", "b", "a", "b", "a"}, repeat(4, "a") + repeat(5, "b") + repeat(6, "a")},
      {"many columns", many, repeat(22, "c") + repeat(23, "a") + repeat(24, "c")},
  };
  for (const Case& c : cases) {
    const LoadedSources sources = testing::sources_of({{"m.trov", entity(c.columns)}});
    EXPECT_EQ(testing::rendered(sources, build_model(sources).diagnostics), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace trovlet
