/*
 * Runs foreign-key inference over small models built by hand and compares the outcome as text.
 * Fixture adds entities and relations straight to a Model, and its run method performs the pass
 * and prints the diagnostics followed by the inferred columns. Tests that need more than this
 * text, such as target keys or diagnostic spans, read the model or call the pass themselves.
 * Relations must be added in the intended order, since the pass handles them in that order and an
 * earlier one can affect a later one.
 */
#include "core/check/foreign_keys.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>

namespace trovlet {
namespace {

// Entities made by hand: columns `name:Type`, `name:Type:pk`, and an
// optional explicit key list; relations with their options.
struct Fixture {
  // The pass changes this model in place, so a fixture serves for one run: a second would meet the
  // columns added by the first and report them as conflicts.
  Model model;

  EntityKey entity(const std::string& id, const std::vector<std::string>& columns,
                   std::vector<std::string> primary_key = {}) {
    EntityRecord record;
    record.id = id;
    for (const std::string& spec : columns) {
      ColumnDef column;
      // Splits at the first colon only: `id:Int:pk` gives the name `id` and the type text
      // `Int:pk`. The type is then read from the start of that text and the key flag from its end.
      const size_t colon = spec.find(':');
      column.name = spec.substr(0, colon);
      const std::string type = spec.substr(colon + 1);
      // Any type text that starts with neither Enum nor String becomes Int, so other type names
      // cannot be told apart in these tests.
      column.column_type.kind = type.starts_with("Enum") ? ColumnTypeKind::Enum
                                : type.starts_with("String") ? ColumnTypeKind::String
                                                             : ColumnTypeKind::Int;
      if (column.column_type.kind == ColumnTypeKind::Enum) column.column_type.variants = {"a", "b"};
      column.is_pk = type.ends_with(":pk");
      // Flagged columns fill the key list only when no explicit list was passed. Two flagged
      // columns thus give a list of two names, which the pass treats as composite.
      if (column.is_pk && primary_key.empty()) record.primary_key.push_back(column.name);
      add_column(record, column);
    }
    if (!primary_key.empty()) record.primary_key = std::move(primary_key);
    EntityKey key = model.entities.add(record);
    // Gives the entity a known place. A diagnostic anchored at the entity is expected to carry
    // exactly this span.
    set_span(model.span_table, NodeKind::Entity, id, SourceSpan{0, 1, 0});
    return key;
  }

  // Returns the stored relation, not a copy, so that a test can set its options. Finish with the
  // reference before the next call, as another push_back may move the elements.
  Predicate& relate(EntityKey subject, EdgeKind kind, EntityKey object) {
    Predicate p;
    p.subject = subject;
    p.object = object;
    p.kind = kind;
    model.predicates.push_back(p);
    return model.predicates.back();
  }

  // Runs the pass; the diagnostics' first lines, then every inferred column.
  std::string run() {
    Diagnostics diagnostics;
    infer_foreign_keys(model, diagnostics);
    std::string out;
    for (const Diagnostic& d : diagnostics) {
      std::string message = diagnostic_message(d.kind);
      // Keeps the message up to its first newline, which drops the hint. Without a newline, find
      // returns npos and substr keeps the whole message.
      out += message.substr(0, message.find('\n')) + "\n";
    }
    // Columns are printed in the order of the model's entities, which need not be the order of the
    // relations that produced them.
    for (const auto& [key, record] : model.entities)
      for (const ColumnDef& c : record.columns) {
        // Declared columns are skipped, so an expected text with no column line means that nothing
        // was inferred.
        if (!c.is_fk) continue;
        out += fmt::format("{}.{}: {} -> {} nullable={} optional={} delete={} update={}\n", record.id, c.name,
                           c.column_type.kind == ColumnTypeKind::Enum
                               ? fmt::format("Enum[{}]", fmt::join(c.column_type.variants, ","))
                           : c.column_type.kind == ColumnTypeKind::String ? "String"
                                                                          : "Int",
                           c.fk_target.value_or("-"), c.is_nullable, c.fk_optional, c.fk_on_delete.value_or("-"),
                           c.fk_on_update.value_or("-"));
      }
    return out;
  }
};

// Order plays both roles: in the many-to-one relation it is the subject and receives customer_id,
// in the one-to-many relation it is the target and OrderLine receives order_id. The String type of
// customer_id comes from Customer's key `code`.
TEST(ForeignKeys, ManySideGetsTheKeyOfTheOneSide) {
  Fixture f;
  auto order = f.entity("Order", {"id:Int:pk", "total:Int"});
  auto customer = f.entity("Customer", {"code:String:pk"});
  auto line = f.entity("OrderLine", {"id:Int:pk"});
  f.relate(order, EdgeKind::RelateManyToOne, customer);
  Predicate& one_to_many = f.relate(order, EdgeKind::RelateOneToMany, line);
  one_to_many.optional = true;
  // The actions are filled in for the stored relation, because the pass looks them up again from
  // that same element.
  RelateActions& actions = relate_actions_to_fill(f.model, one_to_many);
  actions.on_delete = "cascade";
  actions.on_update = "restrict";
  EXPECT_EQ(f.run(),
            "Order.customer_id: String -> Customer nullable=false optional=false delete=- update=-\n"
            "OrderLine.order_id: Int -> Order nullable=true optional=true delete=cascade update=restrict\n");
  // Appended after the declared columns.
  EXPECT_EQ(f.model.entities.get(order).columns.back().name, "customer_id");
  // Only the type is taken from the target's key column, so its @pk flag does not carry over to
  // the new column.
  EXPECT_FALSE(f.model.entities.get(order).columns.back().is_pk);
}

// Two modules may declare one entity id: the key column keeps the target it
// was made for, which the id alone does not tell.
TEST(ForeignKeys, KeyColumnKnowsItsTargetAmongEqualIds) {
  Fixture f;
  auto order = f.entity("Order", {"id:Int:pk"});
  auto north = f.entity("Thing", {"id:Int:pk"});
  auto south = f.entity("Thing", {"id:Int:pk"});
  f.relate(order, EdgeKind::RelateManyToOne, south);
  f.relate(north, EdgeKind::RelateManyToOne, order);
  EXPECT_EQ(f.run(),
            "Order.thing_id: Int -> Thing nullable=false optional=false delete=- update=-\n"
            "Thing.order_id: Int -> Order nullable=false optional=false delete=- update=-\n");
  // Both Things would give the name thing_id and the target id `Thing`; only the entity key shows
  // that the relation meant `south`.
  EXPECT_EQ(f.model.entities.get(order).columns.back().fk_target_entity, south);
  EXPECT_EQ(f.model.entities.get(north).columns.back().fk_target_entity, order);
  EXPECT_FALSE(f.model.entities.get(order).columns.front().fk_target_entity);
}

TEST(ForeignKeys, ProblemsAndNonQualifyingRelations) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> setup;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"second relation to the same target conflicts",
       [](Fixture& f) {
         auto a = f.entity("Order", {"id:Int:pk"});
         auto b = f.entity("Customer", {"id:Int:pk"});
         f.relate(a, EdgeKind::RelateManyToOne, b);
         // The first relation has already appended customer_id, so this one finds the name taken.
         // The column from the first stays, and the conflict comes first in the text because
         // diagnostics are printed before columns.
         f.relate(a, EdgeKind::RelateManyToOne, b);
       },
       "FK conflict: entity 'Order' already has a column 'customer_id' that conflicts with auto-generated FK\n"
       "Order.customer_id: Int -> Customer nullable=false optional=false delete=- update=-\n"},
      {"declared column of that name conflicts and stays",
       [](Fixture& f) {
         // The declared customer_id is not marked as a foreign key, so run does not print it and
         // the conflict message stands alone.
         auto a = f.entity("Order", {"id:Int:pk", "customer_id:String"});
         auto b = f.entity("Customer", {"id:Int:pk"});
         f.relate(a, EdgeKind::RelateManyToOne, b);
       },
       "FK conflict: entity 'Order' already has a column 'customer_id' that conflicts with auto-generated FK\n"},
      {"two flagged columns are composite",
       [](Fixture& f) {
         auto a = f.entity("Order", {"id:Int:pk"});
         // The length of the key list is tested before the flags. Otherwise the first flagged
         // column, `a`, would be taken as the whole key.
         auto b = f.entity("Customer", {"a:Int:pk", "b:Int:pk"});
         f.relate(a, EdgeKind::RelateManyToOne, b);
       },
       "composite @pk on entity 'Customer' cannot auto-generate a single FK column\n"},
      {"key list of two names is composite",
       [](Fixture& f) {
         auto a = f.entity("Order", {"id:Int:pk"});
         auto b = f.entity("Customer", {"a:Int", "b:Int"}, {"a", "b"});
         // Customer is the subject here, yet still the target of the key, because one-to-many puts
         // the new column on the object.
         f.relate(b, EdgeKind::RelateOneToMany, a);
       },
       "composite @pk on entity 'Customer' cannot auto-generate a single FK column\n"},
      {"key list naming a missing column, and no key at all, once per relation",
       [](Fixture& f) {
         auto a = f.entity("Order", {"id:Int:pk"});
         // The list has one name but no column bears it, which counts as a missing key just like
         // the empty list of Shop.
         auto b = f.entity("Customer", {"a:Int"}, {"nope"});
         auto c = f.entity("Shop", {"a:Int"});
         f.relate(a, EdgeKind::RelateManyToOne, b);
         f.relate(a, EdgeKind::RelateManyToOne, c);
         // Repeats the relation above to show that the error is given per relation and not once
         // per target.
         f.relate(a, EdgeKind::RelateManyToOne, c);
       },
       "missing @pk: entity 'Customer' used as FK target has no @pk column\n"
       "missing @pk: entity 'Shop' used as FK target has no @pk column\n"
       "missing @pk: entity 'Shop' used as FK target has no @pk column\n"},
      {"key list of one name finds the column without a flag",
       [](Fixture& f) {
         auto a = f.entity("Order", {"id:Int:pk"});
         // With no flagged column, the name in the key list leads to `code`, the second column.
         // The variants a and b are copied along with its Enum type.
         auto b = f.entity("Customer", {"x:Int", "code:Enum"}, {"code"});
         f.relate(a, EdgeKind::RelateManyToOne, b);
       },
       "Order.customer_id: Enum[a,b] -> Customer nullable=false optional=false delete=- update=-\n"},
      {"self relation",
       [](Fixture& f) {
         auto e = f.entity("Employee", {"id:Int:pk"});
         // Owner and target are one record here, so the new column is appended to the same list
         // its type was read from.
         f.relate(e, EdgeKind::RelateManyToOne, e);
       },
       "Employee.employee_id: Int -> Employee nullable=false optional=false delete=- update=-\n"},
      {"1:1, N:M and non-entity ends add nothing",
       [](Fixture& f) {
         auto a = f.entity("Order", {"id:Int:pk"});
         auto b = f.entity("Customer", {"id:Int:pk"});
         f.relate(a, EdgeKind::RelateOneToOne, b);
         f.relate(a, EdgeKind::RelateManyToMany, b);
         f.relate(a, EdgeKind::Reads, b);
         // Built by hand because relate accepts only entity keys. No actor needs to exist: the
         // pass drops the relation on seeing that its object is not an entity, before looking
         // anything up.
         Predicate p;
         p.subject = a;
         p.object = ActorKey{1, 1};
         p.kind = EdgeKind::RelateManyToOne;
         f.model.predicates.push_back(p);
       },
       ""},
  };
  for (const Case& c : cases) {
    Fixture f;
    c.setup(f);
    EXPECT_EQ(f.run(), c.expected) << c.name;
  }
}

// A conflict is the relate's doing: it is reported where that relate was
// written; only a relate whose place is not known falls back to the owner.
TEST(ForeignKeys, ConflictIsAnchoredAtTheRelateThatConflicts) {
  Fixture f;
  auto order = f.entity("Order", {"id:Int:pk"});
  auto customer = f.entity("Customer", {"id:Int:pk"});
  auto shop = f.entity("Shop", {"id:Int:pk", "customer_id:Int"});
  // This relation succeeds and adds customer_id to Order. The next one, written at 30 to 40 in
  // file 2, conflicts, and its own span is the one expected.
  relate_actions_to_fill(f.model, f.relate(order, EdgeKind::RelateManyToOne, customer)).written = SourceSpan{10, 20, 1};
  relate_actions_to_fill(f.model, f.relate(order, EdgeKind::RelateManyToOne, customer)).written = SourceSpan{30, 40, 2};
  // Shop declares customer_id itself, and this relation has no written place, so the error falls
  // back to Shop's entity span, 0 to 1 in file 0.
  f.relate(shop, EdgeKind::RelateManyToOne, customer);
  Diagnostics diagnostics;
  infer_foreign_keys(f.model, diagnostics);
  // Fatal on a mismatch, because the lines below index both entries.
  ASSERT_EQ(diagnostics.size(), 2u);
  EXPECT_EQ(diagnostics[0].span, (SourceSpan{30, 40, 2}));
  EXPECT_EQ(diagnostics[0].severity, Severity::Error);
  EXPECT_EQ(diagnostics[1].span, (SourceSpan{0, 1, 0}));
}

TEST(ForeignKeys, InferredKeyOfAnEarlierRelationCanBeAKeyListTarget) {
  // Shop lists order_id as its key without declaring it; an earlier relation
  // infers that column, and a later relation then finds it as Shop's key.
  Fixture f;
  auto order = f.entity("Order", {"id:Int:pk"});
  auto shop = f.entity("Shop", {"name:String"}, {"order_id"});
  auto line = f.entity("Line", {"id:Int:pk"});
  // Must come before the next relation. In the reverse order Shop would not yet have order_id, and
  // its key would be reported as missing.
  f.relate(shop, EdgeKind::RelateManyToOne, order);
  f.relate(line, EdgeKind::RelateManyToOne, shop);
  EXPECT_EQ(f.run(),
            "Shop.order_id: Int -> Order nullable=false optional=false delete=- update=-\n"
            "Line.shop_id: Int -> Shop nullable=false optional=false delete=- update=-\n");
}

}  // namespace
}  // namespace trovlet
