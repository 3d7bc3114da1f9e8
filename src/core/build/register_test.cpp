/*
 * Runs the build over element declarations and checks what reaches the model: records, keys,
 * spans, name lookups and the diagnostics on the way. Most tests put declarations together by hand
 * with the small helpers, whose spans point into one short text, and hand them to register_all,
 * which places them in a single loaded file and builds the model. The last test loads four written
 * files instead, because modules and clashes across files need more than one. Diagnostics are
 * compared as whole rendered strings, so their order, position and hints are all held fixed.
 */
#include "core/build/register.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/testing/model_text.h"

namespace trovlet::register_test {
namespace {

// The file the declarations below claim to come from: a declaration at
// offset 0 (line 1) and columns on lines 2, 3 and 4.
const char* const kText = "decl\ncol1\ncol2\ncol3\n";
// Start and end offsets into kText, one pair per line without its newline: col2 covers 10 to 14,
// so an error there renders as 3:1. A change to kText must be carried over here by hand.
constexpr Span kLine[] = {{0, 4}, {5, 9}, {10, 14}, {15, 19}};

ElementDecl element(NodeKind kind, std::string_view name) {
  ElementDecl d;
  d.kind = kind;
  d.name = name;
  d.label = d.name;
  d.span = kLine[0];
  return d;
}

ColumnDecl column(std::string_view name, int line, std::vector<Annotation> annotations = {}) {
  ColumnDecl c;
  c.name = name;
  c.annotations = std::move(annotations);
  c.span = kLine[line - 1];
  return c;
}

// These three helpers fill Annotation by position: kind, column list, text. A bare annotation
// leaves both list and text empty, and registration treats it differently from a listed one of the
// same kind.
Annotation bare(AnnotationKind kind) { return Annotation{kind, {}, {}}; }
Annotation listed(AnnotationKind kind, std::vector<std::string_view> columns) { return Annotation{kind, std::move(columns), {}}; }
Annotation with_text(AnnotationKind kind, std::string_view text) { return Annotation{kind, {}, text}; }

struct Registered {
  LoadedSources sources;
  ModelBuild build;
  std::string diagnostics;
};

// Builds a model from declarations as if parsed from one file, m.trov.
Registered register_all(std::vector<ElementDecl> declarations) {
  Registered r{testing::sources_of({{"m.trov", kText}}), {}, {}};
  // The declarations have to be in place before build_model runs. Their order in the vector is the
  // order of registration, which decides the keys that the tests look up.
  for (ElementDecl& d : declarations) r.sources.files[0].parsed.declarations.push_back(Declaration{std::move(d)});
  r.build = build_model(r.sources);
  // Only what the build reported is rendered, not what loading left in the sources' own
  // diagnostics. The sources are needed to turn offsets into lines and columns.
  r.diagnostics = testing::rendered(r.sources, r.build.diagnostics);
  return r;
}

const char* const kRequirementMisplaced =
    "  hint: move priority/source/stakeholder/owner/acceptance/status/risk/rationale clauses to a `requirement` "
    "declaration\n";

// An empty expected text means that the declarations must pass without any report, be it an error
// or a warning.
TEST(Registration, MisplacedClausesAndDuplicateColumns) {
  struct Case {
    const char* name;
    std::function<std::vector<ElementDecl>()> declarations;
    std::string expected;
  };
  const Case cases[] = {
      {"a requirement clause on an actor",
       [] {
         ElementDecl d = element(NodeKind::Actor, "A");
         // One clause is enough to report its whole group, and the hint lists all clauses of the
         // group whichever was written.
         clauses_to_fill(d).requirement.priority = "high";
         return std::vector{d};
       },
       std::string("error: m.trov:1:1: requirement metadata is only valid on requirement 'A' declarations\n") +
           kRequirementMisplaced},
      {"three groups on one declaration, in group order",
       [] {
         ElementDecl d = element(NodeKind::Screen, "S");
         // Filled in the reverse of the expected order: reports follow a fixed order of groups
         // (requirement, api, usecase), not the order in which the clauses were set. Each group
         // gives one error, anchored at the declaration.
         clauses_to_fill(d).usecase.error = {"e"};
         clauses_to_fill(d).api.method = "GET";
         clauses_to_fill(d).requirement.acceptance = {"a"};
         return std::vector{d};
       },
       std::string("error: m.trov:1:1: requirement metadata is only valid on requirement 'S' declarations\n") +
           kRequirementMisplaced +
           "error: m.trov:1:1: api metadata is only valid on api 'S' declarations\n"
           "  hint: move method/path/idempotency/mode/auth clauses to an `api` declaration\n"
           "error: m.trov:1:1: usecase metadata is only valid on usecase 'S' declarations\n"
           "  hint: move precondition/postcondition/guard/alternative/error clauses to a `usecase` declaration\n"},
      {"nfr and constraint both take the non-functional clauses; each kind its own",
       [] {
         // Nfr and Constraint share one clause group, so metric on the first and privacy on the
         // second both pass. The five kinds after them each fill a clause of their own group, and
         // a kind that lost its link to its group would show up as an error here.
         ElementDecl nfr = element(NodeKind::Nfr, "N");
         clauses_to_fill(nfr).nfr.metric = "p95";
         ElementDecl constraint = element(NodeKind::Constraint, "C");
         clauses_to_fill(constraint).nfr.privacy = "pii";
         ElementDecl requirement = element(NodeKind::Requirement, "R");
         clauses_to_fill(requirement).requirement.owner = "o";
         ElementDecl adr = element(NodeKind::Adr, "D");
         clauses_to_fill(adr).adr.reason = {"r"};
         ElementDecl api = element(NodeKind::Api, "P");
         clauses_to_fill(api).api.auth = "bearer";
         ElementDecl field = element(NodeKind::Field, "F");
         clauses_to_fill(field).field.access = "read";
         ElementDecl usecase = element(NodeKind::UseCase, "U");
         clauses_to_fill(usecase).usecase.guard = {"g"};
         return std::vector{nfr, constraint, requirement, adr, api, field, usecase};
       },
       ""},
      {"a required clause written false is still a field clause",
       [] {
         ElementDecl d = element(NodeKind::Screen, "S");
         // A written false counts as written: the check must ask whether a value is present, not
         // whether it is true. A test for truth would drop this clause without a report.
         clauses_to_fill(d).field.required = false;
         return std::vector{d};
       },
       "error: m.trov:1:1: field metadata is only valid on field 'S' declarations\n"
       "  hint: move access/required/source/input/derived clauses to a `field` declaration\n"},
      {"adr and non-functional clauses elsewhere",
       [] {
         ElementDecl d = element(NodeKind::UseCase, "U");
         // The ADR group is reported before the non-functional one, whose message names both kinds
         // that accept it.
         clauses_to_fill(d).adr.decision = "d";
         clauses_to_fill(d).nfr.slo = "99.9";
         return std::vector{d};
       },
       "error: m.trov:1:1: ADR metadata is only valid on adr 'U' declarations\n"
       "  hint: move adr_status/context/decision/consequence/accepted/rejected/reason clauses to an `adr` "
       "declaration\n"
       "error: m.trov:1:1: non-functional metadata is only valid on nfr or constraint 'U' declarations\n"
       "  hint: move metric/target/window/slo/availability/resilience/audit/logging/retention/privacy clauses to "
       "an `nfr` or `constraint` declaration\n"},
      {"each repeat of a column name, at the repeat",
       [] {
         ElementDecl d = element(NodeKind::Entity, "E");
         d.columns = {column("a", 2), column("a", 3), column("a", 4)};
         return std::vector{d};
       },
       "error: m.trov:3:1: duplicate column 'a' on entity 'E'\n"
       "  hint: each column/field name must be unique within the declaration\n"
       "error: m.trov:4:1: duplicate column 'a' on entity 'E'\n"
       "  hint: each column/field name must be unique within the declaration\n"},
      {"dto fields too; misplaced clauses come first",
       [] {
         ElementDecl d = element(NodeKind::Dto, "D");
         clauses_to_fill(d).requirement.owner = "o";
         // The y between the two x columns shows that repeats are found even when they are not
         // neighbours.
         d.columns = {column("x", 2), column("y", 3), column("x", 4)};
         return std::vector{d};
       },
       std::string("error: m.trov:1:1: requirement metadata is only valid on requirement 'D' declarations\n") +
           kRequirementMisplaced +
           "error: m.trov:4:1: duplicate column 'x' on dto 'D'\n"
           "  hint: each column/field name must be unique within the declaration\n"},
      {"columns on an actor are ignored",
       [] {
         ElementDecl d = element(NodeKind::Actor, "A");
         // The same repeat is an error on an entity or a dto; an actor takes no columns, so its
         // list is not examined.
         d.columns = {column("a", 2), column("a", 3)};
         return std::vector{d};
       },
       ""},
      {"a repeated element is a duplicate definition at the second",
       [] {
         ElementDecl again = element(NodeKind::Actor, "A");
         again.span = kLine[1];
         return std::vector{element(NodeKind::Actor, "A"), again, element(NodeKind::Entity, "A")};
       },
       "error: m.trov:2:1: duplicate definition: 'A' is already defined with the same kind\n"
       "  hint: each element id must be unique per kind across all imported files\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(register_all(c.declarations()).diagnostics, c.expected) << c.name;
}

// The state analysis reads an Enum default only when it names a variant
// exactly; any other text is kept, with a warning at its column.
TEST(Registration, EnumDefaultThatNamesNoVariantIsWarnedAbout) {
  // Takes the column by value, sets its type and returns it, so typed columns can be written
  // inline below.
  auto with_type = [](ColumnDecl c, ColumnTypeKind kind, std::vector<std::string> variants = {}) {
    c.column_type.kind = kind;
    c.column_type.variants = std::move(variants);
    return c;
  };
  ElementDecl entity = element(NodeKind::Entity, "E");
  // "Active" differs from a variant only in letter case and is warned about, "on" matches exactly,
  // and "maybe" stands on a Bool column, which the variant check leaves alone.
  entity.columns = {
      with_type(column("status", 2, {with_text(AnnotationKind::Default, "Active")}), ColumnTypeKind::Enum,
                {"draft", "active"}),
      with_type(column("mode", 3, {with_text(AnnotationKind::Default, "on")}), ColumnTypeKind::Enum, {"off", "on"}),
      with_type(column("flag", 4, {with_text(AnnotationKind::Default, "maybe")}), ColumnTypeKind::Bool),
  };
  ElementDecl dto = element(NodeKind::Dto, "D");
  // "x" is no variant either, yet no second warning is expected: the check covers entity columns,
  // not those of a dto.
  dto.columns = {with_type(column("status", 2, {with_text(AnnotationKind::Default, "x")}), ColumnTypeKind::Enum,
                           {"draft"})};
  const Registered r = register_all({entity, dto});
  EXPECT_EQ(r.diagnostics,
            "warning: m.trov:2:1: default 'Active' of column 'status' on entity 'E' is none of its variants; the "
            "column starts at its first variant, 'draft'\n"
            "  hint: write the default as one of the variants, letter case included: draft, active\n");
  EXPECT_EQ(r.build.model.entities.get(EntityKey{1, 1}).columns.front().default_val, "Active") << "kept for the exports";
}

TEST(Registration, RecordsCopyTheirClauses) {
  ElementDecl actor = element(NodeKind::Actor, "A");
  // Must differ from the name, because element() makes the two equal and a record that took its
  // label from the id would otherwise pass.
  actor.label = "An actor";
  actor.description = "d";
  clauses_to_fill(actor).requirement.priority = "high";  // reported and dropped
  ElementDecl requirement = element(NodeKind::Requirement, "R");
  clauses_to_fill(requirement).requirement.source = {"s1", "s2"};
  clauses_to_fill(requirement).requirement.rationale = "why";
  ElementDecl plain_field = element(NodeKind::Field, "F");
  ElementDecl required_field = element(NodeKind::Field, "G");
  clauses_to_fill(required_field).field.required = true;
  clauses_to_fill(required_field).field.source = "input";
  ElementDecl api = element(NodeKind::Api, "P");
  clauses_to_fill(api).api.method = "post";
  clauses_to_fill(api).api.path = "/orders";
  Registered r = register_all({actor, requirement, plain_field, required_field, api});
  const Model& m = r.build.model;

  // Keys count per kind from 1 in registration order. The api is declared fifth but is still
  // number 1 among apis, while F and G are fields 1 and 2.
  const ElementRecord& a = m.actors.get(ActorKey{1, 1});
  EXPECT_EQ(a.id, "A");
  EXPECT_EQ(a.label, "An actor");
  EXPECT_EQ(a.description, "d");
  EXPECT_EQ(m.requirements.get(RequirementKey{1, 1}).source, (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(m.requirements.get(RequirementKey{1, 1}).rationale, "why");
  // An unwritten clause leaves `required` empty rather than false, so a stated value can be told
  // from an unstated one.
  EXPECT_EQ(m.fields.get(FieldKey{1, 1}).required, std::nullopt);
  EXPECT_EQ(m.fields.get(FieldKey{2, 1}).required, true);
  EXPECT_EQ(m.fields.get(FieldKey{2, 1}).source, "input");
  // The method keeps the letter case it was written in.
  EXPECT_EQ(m.apis.get(ApiKey{1, 1}).method, "post");
  EXPECT_EQ(m.apis.get(ApiKey{1, 1}).path, "/orders");
  // The span table is looked up by kind word and id. P has the span that element() gave it,
  // offsets 0 to 4, in file 0.
  EXPECT_EQ(span_of(m.span_table, "api", "P"), (SourceSpan{0, 4, 0}));
  EXPECT_EQ(lookup_name(m.name_index, "R"), NameLookup(NameOne{RequirementKey{1, 1}}));
}

TEST(Registration, EntityColumnsAndKeyLists) {
  ElementDecl e = element(NodeKind::Entity, "E");
  // The key list is written on x but names two other columns, and the unique list names a and b,
  // which E does not have: listed names are stored as given.
  e.columns = {
      column("id", 2, {bare(AnnotationKind::Pk)}),
      column("tenant", 3,
             {with_text(AnnotationKind::Default, "1"), with_text(AnnotationKind::Default, "2"),
              with_text(AnnotationKind::Check, "a"), with_text(AnnotationKind::Check, "b")}),
      column("x", 4,
             {listed(AnnotationKind::PkColumns, {"tenant", "id"}), listed(AnnotationKind::UniqueColumns, {"a", "b"}),
              bare(AnnotationKind::Index)}),
      column("email", 4,
             {bare(AnnotationKind::Unique), bare(AnnotationKind::Null), with_text(AnnotationKind::Label, "E"),
              bare(AnnotationKind::SoftDelete), bare(AnnotationKind::History), bare(AnnotationKind::Tenant),
              with_text(AnnotationKind::Derived, "d"), with_text(AnnotationKind::Derived, "d2")}),
  };
  const Registered registered = register_all({e});
  const EntityRecord& r = registered.build.model.entities.get(EntityKey{1, 1});
  // The first column-list @pk decides the key, and clears the bare @pk it leaves out.
  EXPECT_EQ(r.primary_key, (std::vector<std::string>{"tenant", "id"}));
  // Entries follow the order of the columns: first the list written on x, then the bare mark on
  // email, which becomes a constraint of one column.
  EXPECT_EQ(r.unique_constraints, (std::vector<std::vector<std::string>>{{"a", "b"}, {"email"}}));
  EXPECT_EQ(r.indexes, (std::vector<std::vector<std::string>>{{"x"}}));
  // Stops the test on a wrong count, since the indexing below would otherwise read past the end.
  ASSERT_EQ(r.columns.size(), 4u);
  EXPECT_TRUE(r.columns[0].is_pk);
  // The flag comes from the deciding list, not from where the annotation stands: tenant has no
  // mark of its own and gets it, while x carries the list and does not.
  EXPECT_TRUE(r.columns[1].is_pk);
  EXPECT_FALSE(r.columns[2].is_pk);
  EXPECT_FALSE(r.columns[2].is_unique);  // the column-list form sets no flag
  EXPECT_TRUE(r.columns[2].is_indexed);
  EXPECT_EQ(r.columns[1].default_val, "2");  // the last one wins
  // Checks add up in written order, unlike defaults, where "2" replaces "1".
  EXPECT_EQ(r.columns[1].check_constraints, (std::vector<std::string>{"a", "b"}));
  const ColumnDef& email = r.columns[3];
  EXPECT_TRUE(email.is_unique && email.is_nullable && email.is_soft_delete && email.is_history &&
              email.is_tenant_scope);
  EXPECT_EQ(email.label, "E");
  // Repeated derived texts behave like defaults: "d2" replaces "d".
  EXPECT_EQ(email.derived_expr, "d2");
  EXPECT_FALSE(email.is_fk);
}

TEST(Registration, BarePrimaryKeysAndPlainColumns) {
  ElementDecl e = element(NodeKind::Entity, "E");
  ColumnDecl status = column("status", 4);
  status.column_type = ColumnType{ColumnTypeKind::Enum, {"x", "y"}};
  // With no key list, the bare marks join into one composite key in column order, a then b.
  e.columns = {column("a", 2, {bare(AnnotationKind::Pk)}), column("b", 3, {bare(AnnotationKind::Pk)}), status};
  const Registered registered = register_all({e});
  const EntityRecord& r = registered.build.model.entities.get(EntityKey{1, 1});
  EXPECT_EQ(r.primary_key, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(r.columns[0].is_pk && r.columns[1].is_pk);
  const ColumnDef& plain = r.columns[2];
  EXPECT_EQ(plain.column_type.kind, ColumnTypeKind::Enum);
  EXPECT_EQ(plain.column_type.variants, (std::vector<std::string>{"x", "y"}));
  // A type alone switches nothing on: without annotations the flags stay off and the optional
  // values unset.
  EXPECT_FALSE(plain.is_pk || plain.is_unique || plain.is_indexed || plain.is_nullable || plain.is_fk ||
               plain.fk_optional || plain.is_soft_delete || plain.is_history || plain.is_tenant_scope);
  EXPECT_FALSE(plain.default_val || plain.label || plain.fk_target || plain.fk_on_delete || plain.fk_on_update ||
               plain.derived_expr);
  EXPECT_TRUE(plain.check_constraints.empty());
}

TEST(Registration, SameIdAcrossModulesAndKinds) {
  // File indexes 0 to 3 follow this list. Order is an entity in sales and in billing and an actor
  // in sales, which is allowed; Lone is twice an entity outside any module, which clashes.
  LoadedSources sources = testing::sources_of({{"s.trov", "module sales\nentity Order \"S\"\nactor Order \"A\"\n"},
                                               {"b.trov", "module billing\nentity Order \"B\"\n"},
                                               {"x.trov", "entity Lone \"L\"\n"},
                                               {"y.trov", "entity Lone \"again\"\n"}});
  // Stops if loading reported anything, so that the error expected below can only come from the
  // build.
  ASSERT_EQ(testing::rendered(sources, sources.diagnostics), "");
  ModelBuild built = build_model(sources);
  EXPECT_EQ(testing::rendered(sources, built.diagnostics),
            "error: y.trov:1:1: duplicate definition: 'Lone' is already defined with the same kind\n"
            "  hint: each element id must be unique per kind across all imported files\n");
  const Model& m = built.model;
  // Several matches give the kinds in registration order: the sales entity, the sales actor, the
  // billing entity.
  EXPECT_EQ(lookup_name(m.name_index, "Order"), NameLookup(NameMany{{"entity", "actor", "entity"}}));
  EXPECT_EQ(lookup_name_filtered(m.name_index, "Order", "billing"), NodeId(EntityKey{2, 1}));
  // The kind alone settles this lookup because one match is an actor; filtering by entity would
  // leave two.
  EXPECT_EQ(lookup_name_filtered_by_kind(m.name_index, NodeKind::Actor, "Order"), NodeId(ActorKey{1, 1}));
  // The span of the last registration under one key.
  EXPECT_EQ(span_of(m.span_table, "entity", "Order")->file, 1u);
  // The dropped duplicate is nowhere.
  EXPECT_EQ(m.entities.size(), 3u);
  // The second Lone is in file 3; had its span been stored before it was dropped, this would give
  // 3.
  EXPECT_EQ(span_of(m.span_table, "entity", "Lone")->file, 2u);
  EXPECT_EQ(lookup_name(m.name_index, "Lone"), NameLookup(NameOne{EntityKey{3, 1}}));
}

}  // namespace
}  // namespace trovlet::register_test
