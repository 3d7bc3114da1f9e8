/*
 * Tests the module scope from two sides. The problem table runs small in-memory sources through
 * the whole build_model and compares the rendered diagnostics as exact text, with positions, hints
 * and order. The bindings test calls build_module_scope directly and inspects the scope it
 * returns. Since the table compares everything the build reports, its fixtures must not raise
 * diagnostics of any other kind.
 */
#include "core/build/module_scope_builder.h"

#include <gtest/gtest.h>

#include "core/testing/model_text.h"

namespace trovlet::module_scope_builder_test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Loading and building are kept apart: load diagnostics must be empty, and only those of the build
// are returned. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value, so the build still runs after a fixture that fails to parse.
std::string build_diagnostics(const Files& files) {
  LoadedSources sources = testing::sources_of(files);
  EXPECT_EQ(testing::rendered(sources, sources.diagnostics), "") << "the fixture must parse";
  return testing::rendered(sources, build_model(sources).diagnostics);
}

// Positions read file:line:column and count from 1. In `import a.{Item, Order}` the text `Order`
// starts at column 17, which is how the expected 1:17 shows that the entry, not the whole import,
// is located.
TEST(ModuleScope, Problems) {
  struct Case {
    const char* name;
    Files files;
    const char* expected;
  };
  const Case cases[] = {
      {"a file without imports has no problems",
       {{"a.trov", "actor A \"A\"\n"}},
       ""},
      {"import of a module no file declares",
       {{"a.trov", "import sales.orders\nactor A \"A\"\n"}, {"sales/orders.trov", "actor B \"B\"\n"}},
       "error: a.trov:1:1: unknown module 'sales.orders'\n"
       "  hint: declare `module sales.orders` in an included .trov file, or fix the import path\n"},
      {"module declared twice, at the later file's declaration",
       {{"a.trov", "module shared\nactor A \"A\"\n"}, {"b.trov", "actor B \"B\"\nmodule shared\n"}},
       "error: b.trov:2:1: duplicate module 'shared'\n"
       "  hint: each module path must be declared in exactly one file\n"},
      {"alias reused for another module; the same module again is silent",
       {{"a.trov", "module a\n"},
        {"b.trov", "module b\n"},
        {"c.trov", "import a as x\nimport a as x\nimport b as x\n"}},
       "error: c.trov:3:1: duplicate import alias 'x'\n"
       "  hint: each `import … as alias` name must be unique in the file; rename one alias\n"},
      {"imported name the module does not declare, at the brace entry",
       {{"a.trov", "module a\nactor Item \"Item\"\n"}, {"b.trov", "import a.{Item, Order}\n"}},
       "error: b.trov:1:17: unknown import 'Order' from module 'a'\n"
       "  hint: check the name is declared in that module\n"},
      {"own declaration clashes with an imported name, at the own declaration",
       {{"a.trov", "module a\nentity Order \"Order\"\n"},
        {"b.trov", "module b\nimport a\n\nentity Order \"Mine\"\n"}},
       "error: b.trov:4:1: duplicate definition: 'Order' is already defined with the same kind\n"
       "  hint: each element id must be unique per kind across all imported files\n"},
      {"own declaration clashes with a name-list import",
       {{"a.trov", "module a\nentity Order \"Order\"\n"},
        {"b.trov", "import a.{Order}\nactor Order \"Mine\"\n"}},
       "error: b.trov:2:1: duplicate definition: 'Order' is already defined with the same kind\n"
       "  hint: each element id must be unique per kind across all imported files\n"},
      {"one alias bound to two imported names, at the second entry",
       {{"a.trov", "module a\nentity Order \"O\"\n"},
        {"b.trov", "module b\nentity Item \"I\"\n"},
        {"c.trov", "import a.{Order as A}\nimport b.{Item as A}\n"}},
       "error: c.trov:2:11: duplicate definition: 'A' is already defined with the same kind\n"
       "  hint: each element id must be unique per kind across all imported files\n"},
      {"the same name imported twice from one module is silent",
       {{"a.trov", "module a\nentity Order \"O\"\n"}, {"b.trov", "import a\nimport a.{Order}\n"}},
       ""},
      {"whole-module imports bind in byte order of the names",
       {{"a.trov", "module a\nactor b \"b\"\nactor B \"B\"\n"},
        {"c.trov", "module c\nactor b \"b\"\nactor B \"B\"\n"},
        {"d.trov", "import a\nimport c\n"}},
       "error: d.trov:2:1: duplicate definition: 'B' is already defined with the same kind\n"
       "  hint: each element id must be unique per kind across all imported files\n"
       "error: d.trov:2:1: duplicate definition: 'b' is already defined with the same kind\n"
       "  hint: each element id must be unique per kind across all imported files\n"},
      {"own declarations that clash with imports, in byte order of the names",
       {{"a.trov", "module a\nactor b \"b\"\nactor B \"B\"\n"},
        {"d.trov", "import a\n\nactor b \"mine\"\nactor B \"mine\"\n"}},
       "error: d.trov:4:1: duplicate definition: 'B' is already defined with the same kind\n"
       "  hint: each element id must be unique per kind across all imported files\n"
       "error: d.trov:3:1: duplicate definition: 'b' is already defined with the same kind\n"
       "  hint: each element id must be unique per kind across all imported files\n"},
      {"problems of the first pass come before those of the second",
       {{"a.trov", "import nowhere\n"}, {"b.trov", "module m\n"}, {"c.trov", "module m\n"}},
       "error: c.trov:1:1: duplicate module 'm'\n"
       "  hint: each module path must be declared in exactly one file\n"
       "error: a.trov:1:1: unknown module 'nowhere'\n"
       "  hint: declare `module nowhere` in an included .trov file, or fix the import path\n"},
  };
  // The case name is streamed into the failure message, and EXPECT lets the remaining cases run
  // after a mismatch.
  for (const Case& c : cases) EXPECT_EQ(build_diagnostics(c.files), c.expected) << c.name;
}

// The four files cover a module path declared twice, a file that mixes an alias import with a name
// list, and a file with neither module nor imports. Their ids are 0 to 3 in the order given.
TEST(ModuleScope, Bindings) {
  LoadedSources sources = testing::sources_of({
      {"a.trov", "module shared\nentity Order \"O\"\n"},
      {"b.trov", "module shared\nentity Item \"I\"\n"},
      {"c.trov", "module shop\nimport shared as s\nimport shared.{Order as O}\nactor Clerk \"C\"\n"},
      {"d.trov", "actor Free \"F\"\n"},
  });
  ModuleScopeBuild built = build_module_scope(sources.files);
  const ModuleScope& scope = built.scope;
  // `shared` stays with file 0 although file 1 declares it too, and d.trov adds no entry. The
  // extra parentheses keep the macro from splitting its argument at the commas inside the braces.
  EXPECT_EQ(scope.modules, (std::map<std::string, uint32_t>{{"shared", 0}, {"shop", 2}}));
  // The second file keeps its module for its own elements.
  EXPECT_EQ(file_module_of(scope, 1), "shared");
  // A file without a module declaration gives nullopt, not an empty path.
  EXPECT_EQ(file_module_of(scope, 3), std::nullopt);
  // Only the file's own elements are listed: Order from file 0 does not appear here, although both
  // files name the same module.
  EXPECT_EQ(file_names_of(scope, 1), (std::set<std::string>{"Item"}));

  const FileScope& c = file_scope_of(scope, 2);
  EXPECT_FALSE(c.no_imports);
  // `import shared as s` adds an alias and no binding. The bindings below come from the name list,
  // where O is the local name of Order, and from the file's own Clerk, bound under `shop`.
  EXPECT_EQ(c.aliases, (std::map<std::string, std::string>{{"s", "shared"}}));
  // Imports of "shared" see only the first file that declares it.
  EXPECT_EQ(c.bindings, (decltype(c.bindings){{"O", {"Order", "shared"}}, {"Clerk", {"Clerk", "shop"}}}));
  EXPECT_TRUE(file_scope_of(scope, 3).no_imports);
  // An id past the last file is treated like a file without imports.
  EXPECT_TRUE(file_scope_of(scope, 99).no_imports);
}

}  // namespace
}  // namespace trovlet::module_scope_builder_test
