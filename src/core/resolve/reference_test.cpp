/*
 * Builds small models from in-memory source texts and checks how the references in them resolve.
 * The two table tests go through expect_cases, which compares the diagnostics and the resulting
 * relations as exact text. They are split by imports because a file without imports looks a name
 * up across the whole model, while a file with imports sees just its own and its imported names.
 * The other tests cover arguments that are not references, lookups on a hand-made ModuleScope, and
 * a reference with no path.
 */
#include "core/resolve/reference.h"

#include <gtest/gtest.h>

#include "core/testing/statement_tables.h"

namespace trovlet::reference_test {
namespace {

// References are resolved through `decides(D, ...)`, whose object may be of
// many kinds; `ADR` is the adr each test file declares or imports.
struct Case {
  const char* name;
  testing::Files files;
  // The whole diagnostic text of the build, hints included, in the order reported; an empty string
  // means the case must build without a message.
  std::string diagnostics;
  std::string relations;  // the decides relations, one line each
};

const char* const kAmbiguousHint =
    "  hint: if kinds differ, qualify with `kind::Order`; if the same kind appears in multiple modules, use `import "
    "M as a` then `a.Order`\n";

// Builds a separate model per case and turns its predicates into lines such as `entity:Order
// "sales"`: the node text, then the quoted label, which tells apart elements that share an id.
// Both checks are EXPECT with the case name, so one failing case does not stop the rest.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    testing::BuiltModel built = testing::build_texts(c.files);
    EXPECT_EQ(built.diagnostics, c.diagnostics) << c.name;
    std::string relations;
    // Walks every predicate, not just the decides ones, so a case that declares another relation
    // must list its object too. A reference that fails to resolve leaves no line.
    for (const Predicate& p : built.build.model.predicates)
      relations += testing::node_text(built.build.model, p.object) + " \"" +
                   std::string(element_label(built.build.model, p.object)) + "\"\n";
    EXPECT_EQ(relations, c.relations) << c.name;
  }
}

// Without imports a dotted qualifier does not narrow the search: `anything.Order` finds the one
// Order of sales. A kind qualifier picks among candidates, but if none has that kind the error
// depends on how many share the id: one concept makes `entity::Order` undefined, while a concept
// and a usecase make it ambiguous. The column 12 in the errors is where the second argument of
// `decides(D, ` begins.
TEST(ReferenceResolution, FilesWithoutImports) {
  expect_cases({
      {"a unique id resolves whatever its module, and so do dotted paths",
       {{"s.trov", "module sales\nentity Order \"sales\"\n"},
        {"m.trov", "adr D \"D\"\ndecides(D, Order)\ndecides(D, x.y.Order)\ndecides(D, anything.Order)\n"}},
       "",
       "entity:Order \"sales\"\nentity:Order \"sales\"\nentity:Order \"sales\"\n"},
      {"an id of two kinds is ambiguous unless kind-qualified",
       {{"m.trov",
         "adr D \"D\"\nentity Order \"E\"\nconcept Order \"C\"\ndecides(D, Order)\ndecides(D, entity::Order)\n"}},
       std::string("error: m.trov:4:12: ambiguous reference: 'Order' matches multiple declarations (entity, concept)\n") +
           kAmbiguousHint,
       "entity:Order \"E\"\n"},
      {"a kind qualifier with no element of that kind",
       {{"m.trov", "adr D \"D\"\nconcept Order \"C\"\ndecides(D, entity::Order)\n"}},
       "error: m.trov:3:12: undefined symbol: entity::Order\n", ""},
      {"a kind qualifier with no element of that kind among several",
       {{"m.trov", "adr D \"D\"\nconcept Order \"C\"\nusecase Order \"U\"\ndecides(D, entity::Order)\n"}},
       std::string("error: m.trov:4:12: ambiguous reference: 'Order' matches multiple declarations (concept, "
                   "usecase)\n") +
           kAmbiguousHint,
       ""},
      {"one id in two modules", {{"a.trov", "module a\nentity Order \"a\"\n"},
                                 {"b.trov", "module b\nentity Order \"b\"\n"},
                                 {"m.trov", "adr D \"D\"\ndecides(D, Order)\ndecides(D, entity::Order)\n"}},
       std::string("error: m.trov:2:12: ambiguous reference: 'Order' matches multiple declarations (entity, entity)\n") +
           kAmbiguousHint + "error: m.trov:3:12: ambiguous reference: 'Order' matches multiple declarations (entity, "
                            "entity)\n" +
           kAmbiguousHint,
       ""},
      {"nothing of that id", {{"m.trov", "adr D \"D\"\ndecides(D, Ordr)\ndecides(D, a.b.Ordr)\n"}},
       "error: m.trov:2:12: undefined symbol: Ordr\nerror: m.trov:3:12: undefined symbol: a.b.Ordr\n", ""},
  });
}

TEST(ReferenceResolution, FilesWithImports) {
  // Declares D beside Order, so a file with imports must bring in D as well before its decides
  // statements can name it.
  const std::pair<std::string, std::string> sales = {"s.trov",
                                                     "module sales\nentity Order \"sales\"\nadr D \"D\"\n"};
  // A second Order in another module. Where both are built, the node text gains a suffix by file
  // order: with billing listed first, its Order is `#1` and that of sales is `#2`.
  const std::pair<std::string, std::string> billing = {"b.trov", "module billing\nentity Order \"billing\"\n"};
  expect_cases({
      {"an id neither declared nor imported is undefined, though another file declares it",
       {sales, billing, {"m.trov", "import sales.{D}\ndecides(D, Order)\n"}},
       "error: m.trov:2:12: undefined symbol: Order\n", ""},
      {"a file's own name resolves within its module only",
       {billing, {"s.trov", "module sales\nimport billing as b\nentity Order \"sales\"\nadr D \"D\"\n"
                            "decides(D, Order)\ndecides(D, b.Order)\n"}},
       "", "entity:Order#2 \"sales\"\nentity:Order#1 \"billing\"\n"},
      {"an alias the file does not have",
       {sales, {"m.trov", "import sales.{D}\ndecides(D, so.Order)\n"}},
       "error: m.trov:2:12: undefined symbol: so.Order\n", ""},
      {"an alias whose module lacks the name quotes the module",
       {sales, billing, {"m.trov", "import sales as so\nimport billing.{Order}\nimport sales.{D}\n"
                                   "decides(D, so.Item)\ndecides(D, so.Order)\n"}},
       "error: m.trov:4:12: undefined symbol: sales.Item\n", "entity:Order#1 \"sales\"\n"},
      {"an import of an undeclared module makes no alias",
       {sales, {"m.trov", "import nowhere as n\nimport sales.{D}\ndecides(D, n.Order)\n"}},
       "error: m.trov:1:1: unknown module 'nowhere'\n"
       "  hint: declare `module nowhere` in an included .trov file, or fix the import path\n"
       "error: m.trov:3:12: undefined symbol: n.Order\n",
       ""},
      {"three parts never resolve in a file with imports",
       {sales, {"m.trov", "import sales\ndecides(D, x.sales.Order)\n"}},
       "error: m.trov:2:12: undefined symbol: x.sales.Order\n", ""},
      {"a name imported under an alias resolves, and failures quote the declared id",
       {{"s.trov", "module sales\nconcept Order \"concept\"\nadr D \"D\"\n"},
        {"m.trov", "import sales.{Order as O, D}\ndecides(D, O)\ndecides(D, entity::O)\n"}},
       "error: m.trov:3:12: undefined symbol: entity::Order\n", "concept:Order \"concept\"\n"},
      {"a whole-module import binds every name of the module",
       {sales, billing, {"m.trov", "import sales\ndecides(D, Order)\n"}}, "", "entity:Order#1 \"sales\"\n"},
  });
}

// `nothing`, `Nobody`, `Nocolumn` and `Nocard` name no declared element, yet none becomes an
// undefined symbol. NoField stands at a position that is resolved, so it gives the one error.
// Nocard is still read as a cardinality, hence the separate warning at column 22.
TEST(ReferenceResolution, PlaceholderAndSurplusArgumentsAreNotResolved) {
  testing::BuiltModel built = testing::build_text(
      "entity Order \"O\" { status: Enum(a, b) }\nevent E \"E\"\nusecase U \"U\"\n"
      "transitions(Order.status, E, a -> b)\nsets(U, Order, status == a, nothing, Nobody)\n"
      "maps_field(NoField, Order, Nocolumn)\nrelate(Order, Order, Nocard)\n");
  EXPECT_EQ(built.diagnostics,
            "error: m.trov:6:12: undefined symbol: NoField\n"
            "warning: m.trov:7:22: relation between 'Order' and 'Order' has cardinality `Nocard`, none of 1:1, 1:N, "
            "N:1 and N:M; it records no relation\n"
            "  hint: write one of `1:1`, `1:N`, `N:1` or `N:M`, with `N` and `M` in capitals, such as "
            "`relate(Order, Customer, N:1)`\n");
}

TEST(ReferenceResolution, ScopeLookups) {
  ModuleScope scope;
  scope.file_scopes.resize(1);
  scope.file_scopes[0].no_imports = false;
  // The key is the name as written in the file, the value the declared id and its module, as
  // `import sales.{Order as O}` would bind it.
  scope.file_scopes[0].bindings["O"] = Binding{"Order", "sales"};
  scope.file_scopes[0].aliases["s"] = "sales";
  // The 1 matches the second slot of file_names, which holds Order; slot 0 stays empty. That is
  // what makes `s.Order` found and `s.Item` missing.
  scope.modules["sales"] = 1;
  scope.file_names = {{}, {"Order"}};
  EXPECT_EQ(resolve_simple_name(scope, 0, "O"), (Binding{"Order", "sales"}));
  // Renaming on import hides the declared id: only O is bound.
  EXPECT_EQ(resolve_simple_name(scope, 0, "Order"), std::nullopt);
  // An unknown file index has no imports: every name is global.
  EXPECT_EQ(resolve_simple_name(scope, 7, "Order"), (Binding{"Order", std::nullopt}));
  auto found = resolve_qualified(scope, 0, "s", "Order");
  ASSERT_TRUE(std::holds_alternative<Binding>(found));
  EXPECT_EQ(std::get<Binding>(found), (Binding{"Order", "sales"}));
  auto missing = resolve_qualified(scope, 0, "s", "Item");
  ASSERT_TRUE(std::holds_alternative<QualifiedMiss>(missing));
  EXPECT_EQ(std::get<QualifiedMiss>(missing).reason, QualifiedMiss::Reason::NameNotInModule);
  // The miss quotes the module path sales, not the alias s used in the lookup.
  EXPECT_EQ(std::get<QualifiedMiss>(missing).text, "sales");
  // This alias exists but its module is not in scope.modules, so the reason must differ from
  // NoSuchAlias.
  scope.file_scopes[0].aliases["t"] = "gone";
  auto gone = resolve_qualified(scope, 0, "t", "Order");
  ASSERT_TRUE(std::holds_alternative<QualifiedMiss>(gone));
  EXPECT_EQ(std::get<QualifiedMiss>(gone).reason, QualifiedMiss::Reason::NoSuchModule);
}

// A reference with neither kind nor path parts must still give one error at its own span, with
// `<empty>` in place of the name.
TEST(ReferenceResolution, EmptyPath) {
  Model model;
  Diagnostics diagnostics;
  EXPECT_EQ(resolve_qref(model, QRef{std::nullopt, {}, {4, 4}}, 0, diagnostics), std::nullopt);
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostic_message(diagnostics[0].kind), "undefined symbol: <empty>");
  EXPECT_EQ(diagnostics[0].span, (SourceSpan{4, 4, 0}));
}

}  // namespace
}  // namespace trovlet::reference_test
