/*
 * Checks the lowering of one comparison argument into an atom, the lookup of an entity reference
 * from a given file, and the check that a condition's own qualifiers name its entity. The
 * table-driven tests build a small model from in-memory texts, run their cases over it, and
 * compare a rendered string made of the result, the first line of its messages, or both. The texts
 * must build without diagnostics before a case runs, since the cases take the model as given. A
 * file is named by its position in the list of texts, and that number decides which imports apply.
 */
#include "core/check/qualified_atom.h"

#include <gtest/gtest.h>

#include "core/check/argument_text.h"
#include "core/testing/statement_tables.h"

namespace trovlet {
namespace {

// Gives each test a freshly built model in which Order and Customer both own `status` and
// `active`, so a bare name could fit either. Alice is an actor for the wrong-kind message, and Dup
// stands in two modules so that its id alone is ambiguous.
class QualifiedAtom : public ::testing::Test {
 protected:
  void SetUp() override {
    built_ = testing::build_texts({
        {"m.trov",
         "entity Order \"O\" { status: Enum(pending, paid) total: Int due: Date active: Bool }\n"
         "entity Customer \"C\" { status: Enum(active, blocked) limit: Money active: Bool }\n"
         "actor Alice \"A\"\n"},
        {"a.trov", "module a\nentity Dup \"a\" { x: Int }\n"},
        {"b.trov", "module b\nentity Dup \"b\" { x: Int }\n"},
    });
    // A fatal failure in SetUp keeps the test body from running, so no case dereferences a lookup
    // into a model that did not build.
    ASSERT_EQ(built_.diagnostics, "");
  }

  // The lookup result is dereferenced unchecked, so `id` must be one the name index finds as an
  // entity; the tables pass just Order and Customer, each declared once.
  EntityKey entity(const std::string& id) const {
    return lookup_name_filtered_by_kind(model().name_index, NodeKind::Entity, id)->key<NodeKind::Entity>();
  }
  const Model& model() const { return built_.build.model; }

  // The atom or "none", then the first line of each diagnostic's message.
  std::string lowered(const std::vector<std::string>& scope_ids, const Arg& arg) const {
    // An empty id list gives an empty scope, in which no bare column has an owner; two ids leave a
    // bare column just as ownerless.
    EntityScope scope;
    for (const std::string& id : scope_ids) scope.push_back(entity(id));
    Diagnostics diagnostics;
    // `forbidden` comes back in the wrong-kind message, and file 0 is m.trov, which has no imports
    // and therefore sees every module.
    std::optional<ConditionAtom> atom = check_qualified_comparison(model(), scope, "forbidden", arg, 0, diagnostics);
    std::string out = atom ? testing::condition_atom_text(model(), *atom) : "none";
    // Messages are added even when an atom came back, because a comparison can be lowered and
    // still be reported, as `Order.due == now` is.
    for (const Diagnostic& d : diagnostics) {
      const std::string message = diagnostic_message(d.kind);
      // When a message has no line break, find gives npos and substr keeps the whole text.
      out += " | " + message.substr(0, message.find('\n'));
    }
    return out;
  }
  // Parses the text into an argument first, so a case reads as it would in a statement; hand-built
  // arguments go straight to the other overload.
  std::string lowered(const std::vector<std::string>& scope_ids, const std::string& text) const {
    return lowered(scope_ids, testing::argument_of(text));
  }

  testing::BuiltModel built_;
};

TEST_F(QualifiedAtom, Lowering) {
  struct Case {
    std::vector<std::string> scope;
    const char* text;
    const char* expected;
  };
  // In the expected text a single `=` marks equality with a parsed value, as in `total = Int(5)`,
  // while `==` stays for a column against a column or `now`. With two entities in scope `status ==
  // paid` stops at the left column, but `Order.status == pending2` gives two messages: pending2 is
  // no variant of status, and is then tried as a bare column, which has no single owner.
  const Case cases[] = {
      {{"Order"}, "status == paid", "entity:Order.status = Variant(paid)"},
      {{"Order"}, "total > 5", "entity:Order.total > Int(5)"},
      {{"Order", "Customer"}, "status == paid",
       "none | cross-entity constraint column 'status' needs an entity qualifier"},
      {{"Order", "Customer"}, "Order.status == paid", "entity:Order.status = Variant(paid)"},
      {{}, "total > 5", "none | cross-entity constraint column 'total' needs an entity qualifier"},
      {{}, "Order.total > Customer.limit", "entity:Order.total > entity:Customer.limit"},
      {{}, "Order.status == Customer.status", "entity:Order.status == entity:Customer.status"},
      {{"Order"}, "Order.due == now",
       "entity:Order.due == now | effect on non-state column 'due' (type Date): only Enum, Bool, or @null columns "
       "define state"},
      {{"Order"}, "Order.status == pending2",
       "none | invalid enum value: column 'status' has no variant 'pending2' | unknown column: entity 'Order' has no "
       "column 'pending2'"},
      {{"Order", "Customer"}, "Order.status == pending2",
       "none | invalid enum value: column 'status' has no variant 'pending2' | cross-entity constraint column "
       "'pending2' needs an entity qualifier"},
      {{"Order"}, "status == total",
       "none | comparison type mismatch: column 'status' (Enum([\"pending\", \"paid\"])) and 'total' (Int) are not "
       "comparable"},
      {{"Order"}, "Order.status == 5",
       "none | invalid enum value: column 'status' has no variant '5' | comparison type mismatch: column 'status' "
       "(Enum([\"pending\", \"paid\"])) and '5' (integer_literal) are not comparable"},
      {{}, "Order.total == 5", "entity:Order.total = Int(5)"},
      {{}, "Customer.active == true", "entity:Customer.active = Bool(true)"},
      {{}, "Order.status < paid",
       "none | order comparison operator '<' cannot be applied to column 'status' of type Enum([\"pending\", "
       "\"paid\"])"},
      {{}, "Order.total == Customer.status",
       "none | comparison type mismatch: column 'total' (Int) and 'status' (Enum([\"active\", \"blocked\"])) are not "
       "comparable"},
      {{}, "Order.total > 99999999999999999999",
       "none | invalid integer literal '99999999999999999999' in comparison right-hand side"},
      {{}, "Order.total < now",
       "none | comparison with `now` requires a Date or DateTime column, but 'total' has type Int"},
      {{}, "Order.due < now", "entity:Order.due < now"},
      {{}, "5 < Order.total", "none | comparison left-hand side must be a column reference, got a literal or `now`"},
      {{}, "Alice.status == paid",
       "none | type mismatch in predicate 'forbidden': argument 'Alice' has kind actor, expected entity"},
      {{}, "Dup.x == 1", "none | ambiguous reference: 'Dup' matches multiple declarations (entity, entity)"},
      {{}, "Nope.x == 1", "none | undefined symbol: Nope"},
      {{}, "Order.missing == paid", "none | unknown column: entity 'Order' has no column 'missing'"},
      {{"Order"}, "Order", "none"},
      {{"Order"}, "\"status == paid\"", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(lowered(c.scope, c.text), c.expected) << c.text;
}

// Entity paths the grammar does not write in a comparison: a kind prefix,
// or a module path before the entity.
TEST_F(QualifiedAtom, EntityReferencesByLastSegment) {
  // The ranges are made up, which does not matter here because `lowered` prints messages and
  // leaves spans out. `paid` goes in as a bare column operand and still comes out as a variant of
  // status.
  auto compare_on = [](QRef entity) {
    Operand lhs{Operand::QualifiedColumn{{std::move(entity), "status", {2, 8}}}};
    return Arg{Expr::make_compare(Compare{std::move(lhs), CmpOp::Eq, Operand{Operand::Column{"paid"}}, {0, 12}})};
  };
  EXPECT_EQ(lowered({}, compare_on(QRef{NodeKind::Entity, {"Order"}, {0, 5}})), "entity:Order.status = Variant(paid)");
  // No text declares a module `sales`; file 0 has no imports, so the prefix is ignored and Order
  // is found by its last segment.
  EXPECT_EQ(lowered({}, compare_on(QRef{std::nullopt, {"sales", "Order"}, {0, 5}})),
            "entity:Order.status = Variant(paid)");
  // The prefix alone fixes the kind in the message: Order is an entity, yet `usecase::Order` is
  // reported as a usecase.
  EXPECT_EQ(lowered({}, compare_on(QRef{NodeKind::UseCase, {"Order"}, {0, 5}})),
            "none | type mismatch in predicate 'forbidden': argument 'usecase::Order' has kind usecase, expected entity");
  // A prefix of the wanted kind narrows the lookup to entities, so the actor Alice is not found at
  // all; without the prefix it is found and reported as the wrong kind.
  EXPECT_EQ(lowered({}, compare_on(QRef{NodeKind::Entity, {"Alice"}, {0, 5}})), "none | undefined symbol: entity::Alice");
  // A path without segments gives neither an atom nor a message.
  EXPECT_EQ(lowered({}, compare_on(QRef{std::nullopt, {}, {0, 5}})), "none");
}

// An entity is found first as any other name of the file it is written in:
// a file without imports sees every module, a file with imports its own
// names and what it imports, an alias or a module path naming that
// module's own. Where the file sees no entity under a bare name, an id that
// one entity of the model carries names it; a shared id is ambiguous. A
// qualifier written in a file with imports must name an alias or a module
// holding the id: it is never looked past.
TEST(QualifiedAtomScope, EntityOfTheFilesOwnScope) {
  // Files count from 0 in this order: m, a, b, c, d, e. Three modules declare Dup, which is why
  // the ambiguous messages list entity three times. The imports differ in form: a module under an
  // alias in c, a plain module in d, and a single renamed entity in e.
  const testing::BuiltModel built = testing::build_texts({
      {"m.trov", "entity Order \"O\" { x: Int }\n"},
      {"a.trov", "module a\nentity Dup \"a\" { x: Int }\nentity Solo \"solo\" { x: Int }\n"},
      {"b.trov", "module b\nentity Dup \"b\" { x: Int }\n"},
      {"c.trov", "module c\nimport a as aa\nentity Dup \"c\" { x: Int }\nconcept Solo \"C\"\n"},
      {"d.trov", "module d\nimport b\nentity Other \"d\" { x: Int }\n"},
      {"e.trov", "module e\nimport a.{Dup as D}\nentity Other \"e\" { x: Int }\nactor Ghost \"G\"\n"},
  });
  ASSERT_EQ(built.diagnostics, "");
  struct Case {
    uint32_t file;
    QRef ref;
    const char* expected;  // the entity's label, or the error's first line
  };
  // `aa.Order` from c is reported as `a.Order`, with the alias replaced by its module. `b.Dup`
  // resolves from c although c does not import b, because a module path is accepted as well. In e
  // the import binds just D, so a bare Dup falls back to the whole model, where three entities
  // share the id.
  const Case cases[] = {
      {0, QRef{std::nullopt, {"Order"}, {0, 5}}, "O"},
      {0, QRef{std::nullopt, {"Dup"}, {0, 3}}, "ambiguous reference: 'Dup' matches multiple declarations (entity, "
                                               "entity, entity)"},
      {0, QRef{NodeKind::Entity, {"Dup"}, {0, 3}}, "ambiguous reference: 'Dup' matches multiple declarations "
                                                   "(entity, entity, entity)"},
      {3, QRef{std::nullopt, {"Dup"}, {0, 3}}, "c"},
      {3, QRef{NodeKind::Entity, {"Dup"}, {0, 3}}, "c"},
      {3, QRef{std::nullopt, {"aa", "Dup"}, {0, 6}}, "a"},
      {3, QRef{std::nullopt, {"zz", "Dup"}, {0, 6}}, "undefined symbol: zz.Dup"},
      {3, QRef{std::nullopt, {"a", "Dup"}, {0, 5}}, "a"},
      {3, QRef{std::nullopt, {"b", "Dup"}, {0, 5}}, "b"},
      {3, QRef{std::nullopt, {"Order"}, {0, 5}}, "O"},
      {3, QRef{NodeKind::Entity, {"Order"}, {0, 5}}, "O"},
      {3, QRef{std::nullopt, {"zz", "Order"}, {0, 8}}, "undefined symbol: zz.Order"},
      {3, QRef{std::nullopt, {"aa", "Order"}, {0, 8}}, "undefined symbol: a.Order"},
      {3, QRef{std::nullopt, {"a", "Order"}, {0, 7}}, "undefined symbol: a.Order"},
      {3, QRef{std::nullopt, {"x", "y", "Order"}, {0, 9}}, "undefined symbol: x.y.Order"},
      {3, QRef{std::nullopt, {"aa", "Solo"}, {0, 7}}, "solo"},
      // Without imports a qualifier only decorates.
      {0, QRef{std::nullopt, {"zz", "Order"}, {0, 8}}, "O"},
      {0, QRef{std::nullopt, {"x", "y", "Order"}, {0, 9}}, "O"},
      // The file's own concept Solo does not hide a.Solo, the only entity.
      {3, QRef{std::nullopt, {"Solo"}, {0, 4}}, "solo"},
      {3, QRef{std::nullopt, {"Nowhere"}, {0, 7}}, "undefined symbol: Nowhere"},
      {3, QRef{std::nullopt, {"zz", "Nowhere"}, {0, 10}}, "undefined symbol: zz.Nowhere"},
      {4, QRef{std::nullopt, {"Dup"}, {0, 3}}, "b"},
      {4, QRef{std::nullopt, {"Order"}, {0, 5}}, "O"},
      {5, QRef{std::nullopt, {"D"}, {0, 1}}, "a"},
      {5, QRef{std::nullopt, {"Dup"}, {0, 3}}, "ambiguous reference: 'Dup' matches multiple declarations (entity, "
                                               "entity, entity)"},
      {5, QRef{std::nullopt, {"Ghost"}, {0, 5}},
       "type mismatch in predicate 'forbidden': argument 'Ghost' has kind actor, expected entity"},
      {5, QRef{NodeKind::Entity, {"Ghost"}, {0, 5}}, "undefined symbol: entity::Ghost"},
  };
  for (const Case& c : cases) {
    Diagnostics diagnostics;
    std::optional<EntityKey> found = resolve_entity_ref(built.build.model, "forbidden", c.ref, c.file, diagnostics);
    // The three Dup entities share an id, so the label tells which one was found.
    std::string out = found ? built.build.model.entities.get(*found).label : "none";
    for (const Diagnostic& d : diagnostics) {
      const std::string message = diagnostic_message(d.kind);
      // This overwrites rather than appends; the size check below keeps a second message from
      // going unnoticed.
      out = message.substr(0, message.find('\n'));
    }
    EXPECT_EQ(out, c.expected) << "file " << c.file << ": " << c.ref.parts.dotted();
    // A found entity must come without diagnostics and a missing one with exactly one, so a lookup
    // that gives up silently fails the case.
    EXPECT_EQ(diagnostics.size(), found ? 0u : 1u) << c.ref.parts.dotted();
  }
}

// In a condition over one entity, `X.c` with X written as that entity's id
// must not name another module's entity where it is written; a file that
// sees no entity under the id leaves it the condition's own.
TEST(QualifiedAtomScope, OwnQualifierNamesTheConditionsEntity) {
  // Here the files are m, a, c, e, f, numbered 0 to 4. c declares its own Dup beside the imported
  // a, e sees a.Dup through a plain import, and f imports a under an alias, which leaves a bare
  // Dup unbound.
  const testing::BuiltModel built = testing::build_texts({
      {"m.trov", "entity Order \"O\" { x: Int }\n"},
      {"a.trov", "module a\nentity Dup \"a\" { x: Int }\n"},
      {"c.trov", "module c\nimport a as aa\nentity Dup \"c\" { x: Int }\n"},
      {"e.trov", "module e\nimport a\nentity Other \"e\" { x: Int }\n"},
      {"f.trov", "module f\nimport a as aa\nentity Other \"f\" { x: Int }\n"},
  });
  ASSERT_EQ(built.diagnostics, "");
  const Model& model = built.build.model;
  // Looks up by module because a and c both declare Dup; the result is dereferenced, so the module
  // must be one of those two.
  auto dup_of = [&](std::string_view module) {
    return find_name_candidate(model.name_index, NodeKind::Entity, "Dup", module)->key<NodeKind::Entity>();
  };
  // The first candidate is enough, since a single text declares Order.
  const EntityKey order =
      first_name_candidate(model.name_index, NodeKind::Entity, "Order")->key<NodeKind::Entity>();
  struct Case {
    uint32_t file;
    EntityKey entity;
    const char* text;
    const char* expected;  // "ok", or the error's first line
  };
  // The same text changes its result with the file: `Dup.x == 1` over a.Dup fails in c, where Dup
  // means c.Dup, and holds in e, where it means a.Dup. `x == 1` has no qualifier to compare, and
  // `x > Dup.x` shows that the right side is checked too.
  const Case cases[] = {
      {0, order, "Order.x == 1", "ok"},
      {2, dup_of("c"), "Dup.x == 1", "ok"},
      {2, dup_of("a"), "x == 1", "ok"},
      {2, dup_of("a"), "Dup.x == 1",
       "type mismatch in predicate 'comparison': argument 'Dup.x' has kind column of entity c.Dup, expected column "
       "of entity a.Dup"},
      {2, dup_of("a"), "x > Dup.x",
       "type mismatch in predicate 'comparison': argument 'Dup.x' has kind column of entity c.Dup, expected column "
       "of entity a.Dup"},
      {3, dup_of("a"), "Dup.x == 1", "ok"},
      // f.trov binds neither Dup nor Order: the condition's entity decides,
      // also for the id a.Dup shares with c.Dup.
      {4, dup_of("a"), "Dup.x == 1", "ok"},
      {4, dup_of("c"), "x < Dup.x", "ok"},
      {4, order, "Order.x == 1", "ok"},
  };
  for (const Case& c : cases) {
    Diagnostics diagnostics;
    const Arg arg = testing::argument_of(c.text);
    // argument_comparison gives null for an argument that is no comparison, so every text in the
    // table has to be one.
    const bool held = own_qualifiers_name_entity(model, c.entity, *argument_comparison(arg), c.file, diagnostics);
    std::string out = held ? "ok" : "none";
    for (const Diagnostic& d : diagnostics) {
      const std::string message = diagnostic_message(d.kind);
      out = message.substr(0, message.find('\n'));
    }
    EXPECT_EQ(out, c.expected) << "file " << c.file << ": " << c.text;
    EXPECT_EQ(diagnostics.size(), held ? 0u : 1u) << c.text;
  }
}

// Pins where an error is placed, which the table tests leave out because they compare message
// text.
TEST_F(QualifiedAtom, Anchors) {
  // m.trov offsets do not matter here: the anchors are the argument's own.
  Arg arg = testing::argument_of("Order.missing == 1");
  Diagnostics diagnostics;
  // `Order.missing` has 13 characters and starts after the two of `x(`, so its range is 2 to 15;
  // the third number in the span is the file passed here.
  EXPECT_FALSE(check_qualified_comparison(model(), {}, "after", arg, 0, diagnostics));
  ASSERT_EQ(diagnostics.size(), 1u);
  // The column's own range, after the "x(" the helper wrapped around it.
  EXPECT_EQ(diagnostics[0].span, (SourceSpan{2, 15, 0}));

  // A bare column without an owner is reported over the whole comparison: the 9 characters of
  // `total > 1` after offset 2 end at 11.
  Arg bare = testing::argument_of("total > 1");
  // Without the clear, the earlier message would still be in the list and the count of one below
  // would fail.
  diagnostics.clear();
  EXPECT_FALSE(check_qualified_comparison(model(), {}, "after", bare, 0, diagnostics));
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0].span, (SourceSpan{2, 11, 0}));
}

}  // namespace
}  // namespace trovlet
