/*
 * Builds models from small in-memory sources and compares what comes out as text. Two tests build
 * the same files twice, once keeping the syntax trees and once releasing them, and require equal
 * results, so that taking data out of the declarations cannot lose or change any of what they
 * print. The last test checks which repeated columns are reported, in which order and at which
 * line. Releasing empties the declarations of its input, so each build in such a pair needs its
 * own loaded sources.
 */
#include "core/build/build_model.h"

#include <gtest/gtest.h>

#include "core/testing/model_text.h"

namespace trovlet::build_model_test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A few facts of a built model, enough to tell two builds apart.
std::string summary(const LoadedSources& sources, const ModelBuild& built) {
  // `sources` must be the set the model was built from, because the diagnostics are rendered
  // against it.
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
  // In the first case a.trov keeps its first actor A and also usecase A, whose kind differs. The
  // second actor A and the one in b.trov are dropped, as neither file declares a module, leaving
  // one actor and two reports. In the second case the modules differ, so both actors stay.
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
    // Loaded twice from the same text, as the second build changes its input.
    const LoadedSources kept = testing::sources_of(c.files);
    LoadedSources released = testing::sources_of(c.files);
    const std::string expected = summary(kept, build_model(kept));
    const ModelBuild built = build_model(released, SyntaxTrees::Release);
    // Rendering happens after the release, so it also shows that the diagnostics do not need the
    // syntax trees.
    EXPECT_EQ(summary(released, built), expected) << c.name;
    for (size_t file = 0; file < c.files.size(); ++file) {
      EXPECT_TRUE(released.files[file].parsed.declarations.empty()) << c.name;
      EXPECT_EQ(released.files[file].text(), c.files[file].second) << c.name;
      // The counterpart to the emptiness check: the declarations were there and only the releasing
      // build removed them. Each file of a case must therefore declare something.
      EXPECT_FALSE(kept.files[file].parsed.declarations.empty()) << c.name;
    }
  }
}

// The build that frees the syntax trees moves the clause texts and enum
// variants into the records instead of copying them: the records read the
// same either way.
TEST(BuildModel, ReleasingTheTreesKeepsEveryClauseText) {
  // Standard strings commonly hold short texts in place and long ones on the heap, and a move
  // treats the two differently. The clauses here have both lengths, in single values as well as in
  // lists.
  const Files files = {
      {"a.trov",
       "requirement R \"R\"\n  priority \"a priority longer than a short string\"\n"
       "  stakeholder \"first stakeholder of this requirement\"\n  stakeholder \"second\"\n"
       "adr D \"D\"\n  context \"the context of a decision, long enough to be held apart\"\n"
       "  decision \"take the long road\"\n"
       "nfr N \"N\"\n  metric latency\n  target \"p99 below two hundred milliseconds\"\n"
       "usecase U \"U\" description \"a description that is long\"\n"
       "  precondition \"the order exists and is not locked\"\n  error \"locked\"\n"
       "api A \"A\"\n  method POST\n  path \"/orders/{order_id}/lines/{line_id}\"\n"
       "field F \"F\"\n  access editable\n  required true\n"
       "entity E \"E\" {\n  id: Int @pk\n"
       "  status: Enum(draft_with_a_long_name, active, closed_for_good) @default(draft_with_a_long_name)\n}\n"
       "dto T \"T\" {\n  kind: Enum(first_variant_named_at_length, second)\n}\n"}};
  auto texts = [](const Model& m) {
    std::string out;
    // The brackets keep the items apart, so two texts run together would not read like two
    // separate ones.
    auto list = [&](const TextList& l) {
      for (const std::string& t : l) out += " [" + t + "]";
      out += "\n";
    };
    // An absent text prints as a dash and an empty one as "<>", so losing a value differs from
    // emptying it.
    auto opt = [&](const OptText& t) { out += (t ? " <" + *t + ">" : std::string(" -")) + "\n"; };
    auto variants = [&](const std::vector<ColumnDef>& columns) {
      for (const ColumnDef& c : columns) {
        out += c.name;
        list(c.column_type.variants);
        opt(c.default_val);
      }
    };
    for (const auto& [key, r] : m.requirements) {
      opt(r.priority);
      list(r.stakeholder);
    }
    for (const auto& [key, r] : m.adrs) {
      list(r.context);
      opt(r.decision);
    }
    for (const auto& [key, r] : m.nfrs) {
      opt(r.metric);
      opt(r.target);
    }
    for (const auto& [key, r] : m.usecases) {
      opt(r.description);
      list(r.precondition);
      list(r.error);
    }
    for (const auto& [key, r] : m.apis) {
      opt(r.method);
      opt(r.path);
    }
    for (const auto& [key, r] : m.fields) {
      opt(r.access);
      // Absent and false both print as a dash; only true is told apart.
      out += r.required && *r.required ? "required\n" : "-\n";
    }
    for (const auto& [key, r] : m.entities) variants(r.columns);
    for (const auto& [key, r] : m.dtos) variants(r.fields);
    return out;
  };
  const LoadedSources kept = testing::sources_of(files);
  LoadedSources released = testing::sources_of(files);
  const std::string expected = texts(build_model(kept).model);
  // Equality alone would also hold if both builds had lost the texts, so the expected string is
  // first checked for one clause text and one enum variant.
  EXPECT_NE(expected.find("<p99 below two hundred milliseconds>"), std::string::npos) << expected;
  EXPECT_NE(expected.find("[first_variant_named_at_length]"), std::string::npos) << expected;
  EXPECT_EQ(texts(build_model(released, SyntaxTrees::Release).model), expected);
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
    // The whole rendered output is compared, so an additional diagnostic of another sort fails the
    // case too.
    EXPECT_EQ(testing::rendered(sources, build_model(sources).diagnostics), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace trovlet::build_model_test
