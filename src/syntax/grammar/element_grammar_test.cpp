/*
 * Runs whole texts through parse and compares the outcome, written as text, with what stands
 * beside the input. outcome_of turns declarations and errors into strings; check_records compares
 * the declarations alone, check_errors both lists. One large model covers kinds, clauses, columns
 * and annotations and is also checked for its spans, while tables of small cases cover heads,
 * blocks, clause order and error messages. Because the cases go through the file-level parser,
 * they also show how it carries on after an element that stops early.
 */
#include "syntax/grammar/element_grammar.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "syntax/ast/outline.h"
#include "syntax/grammar/element_debug.h"
#include "syntax/parse.h"

namespace trovlet {
namespace {

// Elements print in full through element_debug. Other declarations use their outline, which gives
// texts such as `module x.y` and `performs(a, b)` in the expected values below.
std::string decl_text(const Declaration& decl) {
  if (decl.kind() == DeclarationKind::Element) return element_debug(*decl.element());
  return declaration_outline(decl);
}

// A parse written down as text: one line per declaration (an element with
// every clause field it set), and one "message @start..end" per error.
struct Outcome {
  std::vector<std::string> declarations;
  std::vector<std::string> errors;
};

Outcome outcome_of(std::string_view text) {
  ParsedFile file = parse(text);
  Outcome outcome;
  for (const Declaration& d : file.declarations) outcome.declarations.push_back(decl_text(d));
  // Offsets count from the start of the text and the end is exclusive: in `actor state "S"` the
  // word `state` starts after six characters and is five long, which gives `@6..11`.
  for (const ParseError& e : file.errors())
    outcome.errors.push_back(fmt::format("{} @{}", render_parse_error(e), span_debug(e.span)));
  return outcome;
}

// The index counts all declarations, not just elements, and the one it names must be an element,
// since the result of element() is dereferenced. The reference belongs to `file`, so callers keep
// the parsed file in a local variable.
const ElementDecl& element_at(const ParsedFile& file, size_t index) {
  return *file.declarations.at(index).element();
}

// Every element kind, every clause keyword and synonym, every column type and
// annotation form.
constexpr std::string_view kCompleteModel = R"(
actor customer "Customer" description "Buys things"
extsystem psp "Payment provider"
system shop "Shop"
requirement r1 "Orders are paid"
  description "Every order is paid before it ships"
  priority "low" priority "must"
  source "interview" stakeholder "sales" source "audit" stakeholder "finance"
  owner "ops"
  acceptance_criteria "c1" acceptance criteria "c2" acceptance "c3"
  status "draft" risk "low" rationale "cash flow"
adr d1 "Use a queue"
  adr_status accepted
  context "c1" decision "x" consequence "k1"
  accepted_option "A" accepted "B" rejected_option "C" rejected "D"
  reason "r1" context "c2" decision "y" reason "r2" consequence "k2"
nfr latency "Latency"
  metric p95 target "200ms" window "5m" slo "99.9" availability high
  resilience retry audit full logging structured retention "30d"
  privacy_classification pii privacy internal
quality q "Quality"
constraint budget "Budget" metric cost target "< 10"
concept c "Concept"
domain_object o "Domain object"
aggregate g "Aggregate"
valueobject v "Value object"
business b "Business"
buc bu "BUC"
flow fl "Flow"
step st "Step"
usagescene sc "Scene"
usecase checkout "Checkout"
  precondition "p1" postcondition "q1" guard "g1" guard "g2"
  alternative_flow "a1" alternative "a2"
  error_condition "e1" business_error "e2" error "e3"
screen s "Screen"
field email "Email" access read required true required false source form input kb derived entity
event e "Event"
entity Order "Order" description "An order" {
  id: Int @pk @label("Id")
  code: String @unique @index @check("code != ''")
  total: Money @default(0) @null
  placed_at: DateTime @default(now_ts) @history
  due: Date @soft_delete
  paid: Bool @default("false") @tenant
  rate: Decimal @derived("total / 2")
  status: Enum(open, paid, shipped,) @default(open)
  tenant_id: Int @pk(id, tenant_id) @unique(code, tenant_id) @index(status, due,)
  other: Int @pk() @unique() @index()
}
state open "Open"
condition cd "Condition"
variation va "Variation"
api create_order "Create order"
  method POST path "/orders" idempotency "key" mode sync auth_scheme bearer auth oauth
dto OrderDto "Order DTO" { id: Int }
location l "Location"
timing t "Timing"
medium m "Medium"
permission p "Permission"
)";

// Pins the full text of the model's 31 elements. The errors are compared first and with EXPECT, so
// a broken parse shows both its messages and the difference in declarations.
TEST(ElementGrammar, CompleteModel) {
  Outcome got = outcome_of(kCompleteModel);
  EXPECT_EQ(got.errors, std::vector<std::string>{});
  // Raw strings that follow each other without a comma form one entry, so a misplaced comma
  // changes the number of expected declarations. The texts show what is kept: `priority "low"
  // priority "must"` leaves `must`, `source form input kb derived entity` leaves `entity`, and
  // `Enum(open, paid, shipped,)` loses its trailing comma. A bare `@default(0)` prints with
  // quotes, and `@pk()` prints as plain `@pk`.
  const std::vector<std::string> expected = {
      R"(actor customer "Customer" description="Buys things")",
      R"(extsystem psp "Payment provider")",
      R"(system shop "Shop")",
      R"(requirement r1 "Orders are paid" description="Every order is paid before it ships" )"
      R"(requirement.priority="must" requirement.source=["interview", "audit"] )"
      R"(requirement.stakeholder=["sales", "finance"] requirement.owner="ops" )"
      R"(requirement.acceptance=["c1", "c2", "c3"] requirement.status="draft" requirement.risk="low" )"
      R"(requirement.rationale="cash flow")",
      R"(adr d1 "Use a queue" adr.adr_status="accepted" adr.context=["c1", "c2"] adr.decision="y" )"
      R"(adr.consequence=["k1", "k2"] adr.accepted=["A", "B"] adr.rejected=["C", "D"] adr.reason=["r1", "r2"])",
      R"(nfr latency "Latency" nfr.metric="p95" nfr.target="200ms" nfr.window="5m" nfr.slo="99.9" )"
      R"(nfr.availability="high" nfr.resilience="retry" nfr.audit="full" nfr.logging="structured" )"
      R"(nfr.retention="30d" nfr.privacy="internal")",
      R"(quality q "Quality")",
      R"(constraint budget "Budget" nfr.metric="cost" nfr.target="< 10")",
      R"(concept c "Concept")",
      R"(domain_object o "Domain object")",
      R"(aggregate g "Aggregate")",
      R"(valueobject v "Value object")",
      R"(business b "Business")",
      R"(buc bu "BUC")",
      R"(flow fl "Flow")",
      R"(step st "Step")",
      R"(usagescene sc "Scene")",
      R"(usecase checkout "Checkout" usecase.precondition=["p1"] usecase.postcondition=["q1"] )"
      R"(usecase.guard=["g1", "g2"] usecase.alternative=["a1", "a2"] usecase.error=["e1", "e2", "e3"])",
      R"(screen s "Screen")",
      R"(field email "Email" field.access="read" field.required=false field.source="entity")",
      R"(event e "Event")",
      R"(entity Order "Order" description="An order" { id: Int @pk @label("Id"); )"
      R"(code: String @unique @index @check("code != ''"); total: Money @default("0") @null; )"
      R"(placed_at: DateTime @default("now_ts") @history; due: Date @soft_delete; )"
      R"(paid: Bool @default("false") @tenant; rate: Decimal @derived("total / 2"); )"
      R"(status: Enum(open, paid, shipped) @default("open"); )"
      R"(tenant_id: Int @pk(id, tenant_id) @unique(code, tenant_id) @index(status, due); )"
      R"(other: Int @pk @unique @index })",
      R"(state open "Open")",
      R"(condition cd "Condition")",
      R"(variation va "Variation")",
      R"(api create_order "Create order" api.method="POST" api.path="/orders" api.idempotency="key" )"
      R"(api.mode="sync" api.auth="oauth")",
      R"(dto OrderDto "Order DTO" { id: Int })",
      R"(location l "Location")",
      R"(timing t "Timing")",
      R"(medium m "Medium")",
      R"(permission p "Permission")",
  };
  EXPECT_EQ(got.declarations, expected);
}

// The text comparison above says nothing of positions, so this test reads the spans. It also ties
// the model to kAllNodeKinds: one element per kind, in the same order, so a new kind needs its
// element at the matching place.
TEST(ElementGrammar, CompleteModelKindsAndSpans) {
  ParsedFile file = parse(kCompleteModel);
  // ASSERT stops on a wrong count, because the loop uses one index for both the declarations and
  // kAllNodeKinds.
  ASSERT_EQ(file.declarations.size(), kNodeKindCount);
  for (size_t i = 0; i < kNodeKindCount; ++i) {
    const ElementDecl& decl = element_at(file, i);
    EXPECT_EQ(decl.kind, kAllNodeKinds[i]);
    // Each declaration runs from its keyword to the last token it took,
    // which is the last token before the next declaration.
    size_t next = i + 1 < kNodeKindCount ? element_at(file, i + 1).span.start : kCompleteModel.size();
    // The stretch still ends with the whitespace before the next declaration. Cutting after the
    // last character that is neither space nor newline leaves the source up to the last token, and
    // the span has to cover exactly that. A tab there would not be trimmed. The first element
    // starts at offset 1, after the newline that opens the raw string.
    std::string_view stretch = kCompleteModel.substr(decl.span.start, next - decl.span.start);
    EXPECT_EQ(stretch.substr(0, stretch.find_last_not_of(" \n") + 1),
              kCompleteModel.substr(decl.span.start, decl.span.end - decl.span.start));
    EXPECT_TRUE(stretch.starts_with(node_kind_word(decl.kind))) << stretch;
  }
  // Index 21 is the entity `Order`, the twenty-second element of the model; an element added
  // before it moves the index.
  const ElementDecl& order = element_at(file, 21);
  ASSERT_EQ(order.columns.size(), 10u);
  // Seven columns, from id to rate, come before status.
  const ColumnDecl& status = order.columns[7];
  // The span keeps source text that the record drops, here the trailing comma of the variants, and
  // runs on over the annotation to its closing bracket.
  EXPECT_EQ(kCompleteModel.substr(status.span.start, status.span.end - status.span.start),
            "status: Enum(open, paid, shipped,) @default(open)");
}

struct RecordCase {
  std::string_view text;
  std::string_view declarations;  // joined with " | "
};

// What the declarations hold; the errors of these texts are checked elsewhere.
void check_records(const RecordCase& c) {
  Outcome got = outcome_of(c.text);
  // fmt::join gives a view, so fmt::format turns it into a string that can be compared. The input
  // is streamed to tell which row of a table failed.
  EXPECT_EQ(fmt::format("{}", fmt::join(got.declarations, " | ")), c.declarations) << c.text;
}

// Words such as `priority`, `owner` and `description` can also be names: `actor owner "Owner"
// owner "ops"` reads the first `owner` as the name and the second as a clause. Columns follow one
// another without separators, may be spread over lines, and are accepted on an actor as well as on
// an entity.
TEST(ElementGrammar, HeadAndBlock) {
  // In the rows with a failed block the head has already been read, so attempt moves the cursor
  // back to `{` and the element is returned without columns. With `{ id: Int, name: String }` the
  // comma fails the block, and the good column `id` is lost with it. The file-level parser then
  // moves on and still finds `actor z`.
  const RecordCase cases[] = {
      {"actor a \"A\"", "actor a \"A\""},
      {"entity e \"E\" {}", "entity e \"E\""},
      {"actor a \"\"", "actor a \"\""},
      {"actor priority \"P\"", "actor priority \"P\""},
      {"actor owner \"Owner\" owner \"ops\"", "actor owner \"Owner\" requirement.owner=\"ops\""},
      {"actor description \"D\" description \"d\"", "actor description \"D\" description=\"d\""},
      {"actor a \"A\" { id: Int }", "actor a \"A\" { id: Int }"},
      {"entity e \"E\" { id: Int @pk name: String }", "entity e \"E\" { id: Int @pk; name: String }"},
      {"entity e \"E\"\n{\n  id:\n Int\n @pk\n name\n :String\n}\n", "entity e \"E\" { id: Int @pk; name: String }"},
      // A failed block is dropped whole; the declaration ends before `{`.
      {"entity e \"E\" { description \"d\" id: Int } actor z \"Z\"", "entity e \"E\" | actor z \"Z\""},
      {"entity e \"E\" { id: Int, name: String } actor z \"Z\"", "entity e \"E\" | actor z \"Z\""},
      {"entity e \"E\" { x: Enum() } actor z \"Z\"", "entity e \"E\" | actor z \"Z\""},
      {"entity e \"E\" { id: Int @pk(a b) } actor z \"Z\"", "entity e \"E\" | actor z \"Z\""},
      {"entity e \"E\" { id: Int @null() } actor z \"Z\"", "entity e \"E\" | actor z \"Z\""},
      {"entity e \"E\" { id: Int @nullable } actor z \"Z\"", "entity e \"E\" | actor z \"Z\""},
      {"entity e \"E\" { id: Int @pk, @unique } actor z \"Z\"", "entity e \"E\" | actor z \"Z\""},
      // Clauses stand before the block.
      {"entity e \"E\" { id: Int } description \"d\" actor z \"Z\"", "entity e \"E\" { id: Int } | actor z \"Z\""},
  };
  for (const RecordCase& c : cases) check_records(c);
}

// Clauses of several groups may follow one another on one element, but the groups have a fixed
// order; the row with `priority`, `method`, `access` and `precondition` walks through four of
// them. Within a group the clauses may be mixed and repeated.
TEST(ElementGrammar, ClauseGroups) {
  // Synonyms of a single field share it, so the later clause wins whichever word it uses:
  // `auth_scheme b1 auth b2` keeps `b2`, the reverse order keeps `b1`. Where a bare word is
  // allowed as a value, even an element keyword such as `entity` will do. In `source a derived b`
  // the bare `a` cannot be a requirement source, which takes a string, so the field's own source
  // gets it, and `derived` then replaces it with `b`.
  const RecordCase cases[] = {
      // Lists keep every value in order, single fields keep the last.
      {"requirement r \"R\" description \"d\" priority \"p1\" priority \"p2\" source \"s1\" source \"s2\"",
       "requirement r \"R\" description=\"d\" requirement.priority=\"p2\" requirement.source=[\"s1\", \"s2\"]"},
      {"requirement r \"R\" source \"a\" priority \"p\" source \"b\"",
       "requirement r \"R\" requirement.priority=\"p\" requirement.source=[\"a\", \"b\"]"},
      {"requirement r \"R\" acceptance_criteria \"c1\" acceptance criteria \"c2\" acceptance \"x\"",
       "requirement r \"R\" requirement.acceptance=[\"c1\", \"c2\", \"x\"]"},
      {"requirement r \"R\" priority \"\"", "requirement r \"R\" requirement.priority=\"\""},
      {"adr d \"D\" adr_status accepted", "adr d \"D\" adr.adr_status=\"accepted\""},
      {"adr d \"D\" adr_status \"accepted\"", "adr d \"D\" adr.adr_status=\"accepted\""},
      {"adr d \"D\" adr_status \"pending review\"", "adr d \"D\" adr.adr_status=\"pending review\""},
      {"adr d \"D\" adr_status entity", "adr d \"D\" adr.adr_status=\"entity\""},
      {"adr d \"D\" adr_status property", "adr d \"D\" adr.adr_status=\"property\""},
      {"adr d \"D\" accepted_option \"A\" accepted \"B\" rejected \"C\" rejected_option \"D\"",
       "adr d \"D\" adr.accepted=[\"A\", \"B\"] adr.rejected=[\"C\", \"D\"]"},
      {"adr d \"D\" context \"c1\" decision \"x\" context \"c2\" decision \"y\"",
       "adr d \"D\" adr.context=[\"c1\", \"c2\"] adr.decision=\"y\""},
      {"api a \"A\" method GET path \"/p\"", "api a \"A\" api.method=\"GET\" api.path=\"/p\""},
      {"api a \"A\" method \"GET\"", "api a \"A\" api.method=\"GET\""},
      {"api a \"A\" path \"/a\" method GET path \"/b\"", "api a \"A\" api.method=\"GET\" api.path=\"/b\""},
      {"api a \"A\" auth_scheme b1 auth b2", "api a \"A\" api.auth=\"b2\""},
      {"api a \"A\" auth b2 auth_scheme b1", "api a \"A\" api.auth=\"b1\""},
      {"api a \"A\" mode entity", "api a \"A\" api.mode=\"entity\""},
      {"api a \"A\" method GET metric p95", "api a \"A\" api.method=\"GET\" nfr.metric=\"p95\""},
      {"nfr n \"N\" metric p95", "nfr n \"N\" nfr.metric=\"p95\""},
      {"nfr n \"N\" metric \"p95\"", "nfr n \"N\" nfr.metric=\"p95\""},
      {"nfr n \"N\" metric entity", "nfr n \"N\" nfr.metric=\"entity\""},
      {"nfr n \"N\" metric \"\"", "nfr n \"N\" nfr.metric=\"\""},
      {"nfr n \"N\" window \"5\"", "nfr n \"N\" nfr.window=\"5\""},
      {"nfr n \"N\" metric a metric b", "nfr n \"N\" nfr.metric=\"b\""},
      {"nfr n \"N\" privacy pii privacy_classification internal", "nfr n \"N\" nfr.privacy=\"internal\""},
      {"nfr n \"N\" privacy_classification internal privacy pii", "nfr n \"N\" nfr.privacy=\"pii\""},
      {"nfr n \"N\" slo hi metric p95", "nfr n \"N\" nfr.metric=\"p95\" nfr.slo=\"hi\""},
      {"requirement r \"R\" metric x", "requirement r \"R\" nfr.metric=\"x\""},
      {"field f \"F\" required true", "field f \"F\" field.required=true"},
      {"field f \"F\" required false", "field f \"F\" field.required=false"},
      {"field f \"F\" required true required false", "field f \"F\" field.required=false"},
      {"field f \"F\" access read input kb", "field f \"F\" field.access=\"read\" field.source=\"kb\""},
      {"field f \"F\" source a derived b", "field f \"F\" field.source=\"b\""},
      // `source` belongs to the requirement group while it can: a string
      // literal before any clause of a later group.
      {"field f \"F\" access read source \"a b\"", "field f \"F\" field.access=\"read\" field.source=\"a b\""},
      {"field f \"F\" source \"a b\" access read",
       "field f \"F\" requirement.source=[\"a b\"] field.access=\"read\""},
      {"field f \"F\" source \"db\"", "field f \"F\" requirement.source=[\"db\"]"},
      {"field f \"F\" source form", "field f \"F\" field.source=\"form\""},
      {"usecase u \"U\" precondition \"p\" alternative_flow \"a1\" error \"e1\" alternative \"a2\" business_error \"e2\"",
       "usecase u \"U\" usecase.precondition=[\"p\"] usecase.alternative=[\"a1\", \"a2\"] "
       "usecase.error=[\"e1\", \"e2\"]"},
      {"usecase u \"U\" guard \"g\" guard \"g\"", "usecase u \"U\" usecase.guard=[\"g\", \"g\"]"},
      // Every group on every kind.
      {"actor a \"A\" priority \"p\" method GET access read precondition \"x\"",
       "actor a \"A\" requirement.priority=\"p\" api.method=\"GET\" field.access=\"read\" "
       "usecase.precondition=[\"x\"]"},
      {"actor a \"A\"\n  priority\n \"p\"\n  method\nGET", "actor a \"A\" requirement.priority=\"p\" api.method=\"GET\""},
  };
  for (const RecordCase& c : cases) check_records(c);
}

// A clause that does not fit ends the declaration before it; what follows
// is the next item, which fails here, so a good declaration closes each text.
TEST(ElementGrammar, ClauseThatDoesNotFitEndsTheDeclaration) {
  // The closing declaration is needed because a text whose last item fails yields no declarations
  // at all, as the error tests below show. Clauses before the bad one stay: `method GET path p`
  // keeps the method, since only the `path` clause is given up. Among the causes are a group that
  // comes too late (`priority` after `precondition`), a second `description`, a value of the wrong
  // sort (`priority top`, `required "true"`) and different letter case (`Priority`, `True`).
  const RecordCase cases[] = {
      {"usecase u \"U\" precondition \"x\" priority \"p\" actor z \"Z\"",
       "usecase u \"U\" usecase.precondition=[\"x\"] | actor z \"Z\""},
      {"requirement r \"R\" description \"d\" description \"e\" actor z \"Z\"",
       "requirement r \"R\" description=\"d\" | actor z \"Z\""},
      {"requirement r \"R\" priority \"p\" description \"d\" actor z \"Z\"",
       "requirement r \"R\" requirement.priority=\"p\" | actor z \"Z\""},
      {"adr d \"D\" context \"c\" priority \"p\" actor z \"Z\"", "adr d \"D\" adr.context=[\"c\"] | actor z \"Z\""},
      {"requirement r \"R\" priority top actor z \"Z\"", "requirement r \"R\" | actor z \"Z\""},
      {"requirement r \"R\" acceptance criteria criteria \"x\" actor z \"Z\"", "requirement r \"R\" | actor z \"Z\""},
      {"requirement r \"R\" criteria \"x\" actor z \"Z\"", "requirement r \"R\" | actor z \"Z\""},
      {"requirement r \"R\" Priority \"x\" actor z \"Z\"", "requirement r \"R\" | actor z \"Z\""},
      {"adr d \"D\" adr_status 3 actor z \"Z\"", "adr d \"D\" | actor z \"Z\""},
      {"adr d \"D\" adr_status now actor z \"Z\"", "adr d \"D\" | actor z \"Z\""},
      {"adr d \"D\" adr_status Int actor z \"Z\"", "adr d \"D\" | actor z \"Z\""},
      {"adr d \"D\" adr_status module x.y", "adr d \"D\" | module x.y"},
      {"api a \"A\" path p actor z \"Z\"", "api a \"A\" | actor z \"Z\""},
      {"api a \"A\" method GET path p actor z \"Z\"", "api a \"A\" api.method=\"GET\" | actor z \"Z\""},
      {"api a \"A\" method 3 actor z \"Z\"", "api a \"A\" | actor z \"Z\""},
      {"api a \"A\" access read method GET actor z \"Z\"", "api a \"A\" field.access=\"read\" | actor z \"Z\""},
      {"nfr n \"N\" metric p95 method GET actor z \"Z\"", "nfr n \"N\" nfr.metric=\"p95\" | actor z \"Z\""},
      {"nfr n \"N\" target t actor z \"Z\"", "nfr n \"N\" | actor z \"Z\""},
      {"nfr n \"N\" metric a window 5 actor z \"Z\"", "nfr n \"N\" nfr.metric=\"a\" | actor z \"Z\""},
      {"nfr n \"N\" slo now actor z \"Z\"", "nfr n \"N\" | actor z \"Z\""},
      {"field f \"F\" required \"true\" actor z \"Z\"", "field f \"F\" | actor z \"Z\""},
      {"field f \"F\" required yes actor z \"Z\"", "field f \"F\" | actor z \"Z\""},
      {"field f \"F\" access read required True actor z \"Z\"",
       "field f \"F\" field.access=\"read\" | actor z \"Z\""},
  };
  // The row with `adr_status module x.y` needs no `actor z`: the clause refuses `module` as its
  // value, and that word then starts the closing declaration itself.
  for (const RecordCase& c : cases) check_records(c);
}

struct ErrorCase {
  std::string_view text;
  std::string_view declarations;  // joined with " | "
  std::string_view errors;        // "message @start..end", joined with " | "
};

// EXPECT keeps going, so a row whose declarations differ still shows how its errors came out.
void check_errors(const ErrorCase& c) {
  Outcome got = outcome_of(c.text);
  EXPECT_EQ(fmt::format("{}", fmt::join(got.declarations, " | ")), c.declarations) << c.text;
  EXPECT_EQ(fmt::format("{}", fmt::join(got.errors, " | ")), c.errors) << c.text;
}

// When the head fails, parse_element_decl returns nullopt, so no partial element appears among the
// declarations. The words `something else` stand for an empty expected set: a name or a string is
// a class of tokens, and a class terminal that fails lists nothing.
TEST(ElementGrammarErrors, Head) {
  // Unlike `priority`, the words `state` and `module` cannot be names. At the end of the input the
  // span lies one past the text: `actor a` has seven characters, so the error is at `@7..8`.
  const ErrorCase cases[] = {
      {"actor state \"S\"", "", "unexpected `state`; expected something else @6..11"},
      {"actor module \"M\"", "", "unexpected `module`; expected something else @6..12"},
      {"actor 42 \"A\"", "", "unexpected `42`; expected something else @6..8"},
      {"actor a", "", "unexpected end of input; expected something else @7..8"},
      {"actor a A", "", "unexpected `A`; expected something else @8..9"},
  };
  for (const ErrorCase& c : cases) check_errors(c);
}

// A failed block as the last thing in the file: the failure from inside the
// block is reported and the file yields nothing.
TEST(ElementGrammarErrors, ColumnBlock) {
  // The furthest failure is the one reported. In `entity e "E" { id: Int, name: String }` the
  // element ends before the brace at 13, but the block was read up to the comma at 22, so the
  // message is about the comma. `Enum()` has its own message, spanning the type word to the
  // closing bracket, so a newline between the brackets moves the end from 24 to 25. `{ state:
  // String }` asks for `}` alone, because a column name adds nothing to the expected set.
  const ErrorCase cases[] = {
      {"entity e \"E\" { x: Enum() }", "", "Enum() requires at least one variant @18..24"},
      {"entity e \"E\" { x: Enum(\n) @pk }", "", "Enum() requires at least one variant @18..25"},
      {"entity e \"E\" { id: Int", "",
       "unexpected end of input; expected `@check`, `@default`, `@derived`, `@history`, `@index`, `@label`, "
       "`@null`, `@pk`, \xE2\x80\xA6 (4 more) @22..23"},
      {"entity e \"E\" {", "", "unexpected end of input; expected `}` @14..15"},
      {"entity e \"E\" { id: Int, name: String }", "",
       "unexpected `,`; expected `@check`, `@default`, `@derived`, `@history`, `@index`, `@label`, `@null`, "
       "`@pk`, \xE2\x80\xA6 (4 more) @22..23"},
      {"entity e \"E\" { description \"d\" id: Int }", "", "unexpected `\"d\"`; expected `:` @27..30"},
      {"entity e \"E\" { x: Text }", "", "unexpected `Text`; expected `Enum` @18..22"},
      {"entity e \"E\" { x Int }", "", "unexpected `Int`; expected `:` @17..20"},
      {"entity e \"E\" { state: String }", "", "unexpected `state`; expected `}` @15..20"},
      {"entity e \"E\" { x: Enum(a b) }", "", "unexpected `b`; expected `)`, `,` @25..26"},
      {"entity e \"E\" { x: Enum(,) }", "", "unexpected `,`; expected `)` @23..24"},
      {"entity e \"E\" { x: Int @pk(a b) }", "", "unexpected `b`; expected `)`, `,` @28..29"},
      {"entity e \"E\" { x: Int @default(now) }", "", "unexpected `now`; expected something else @31..34"},
  };
  // The long messages above print eight tokens and count the rest: after a complete column type
  // twelve tokens are expected, hence `(4 more)`. Adding an annotation can change both the list
  // and the number.
  for (const ErrorCase& c : cases) check_errors(c);
}

// What does not fit after an element is the start of the next item. When a
// later declaration parses, the error reported is that item's own; at the end
// of the file the clause alternatives the element gave up compete too.
TEST(ElementGrammarErrors, WhatFollowsAnElement) {
  // The same bad text gives different messages depending on what follows. With an actor after it,
  // `field f "F" required yes` expects just `(`, from reading `required` as the start of an item
  // like `performs(a, b)`. At the end of the file the pending failure of the `required` clause
  // lies at the same token, so `false` and `true` join the list. Likewise the `Enum()` block is
  // reported at its `{` when an actor follows, but in the test above, as the last item, with the
  // enum message.
  const ErrorCase cases[] = {
      {"actor a \"A\"\n)\nactor b \"B\"", "actor a \"A\" | actor b \"B\"",
       "unexpected `)`; expected `import`, `module`, `property` @12..13"},
      {"actor a \"A\"\n)", "",
       "unexpected `)`; expected `acceptance_criteria`, `acceptance`, `accepted_option`, `accepted`, `access`, "
       "`adr_status`, `alternative_flow`, `alternative`, \xE2\x80\xA6 (45 more) @12..13"},
      {"field f \"F\" required yes\nactor b \"B\"", "field f \"F\" | actor b \"B\"",
       "unexpected `yes`; expected `(` @21..24"},
      {"field f \"F\" required yes", "", "unexpected `yes`; expected `(`, `false`, `true` @21..24"},
      {"field f \"F\" access read required \"true\"", "",
       "unexpected `\"true\"`; expected `(`, `false`, `true` @33..39"},
      {"entity e \"E\" { x: Enum() }\nactor a \"A\"", "entity e \"E\" | actor a \"A\"",
       "unexpected `{`; expected `import`, `module`, `property` @13..14"},
      {"entity e \"E\" { id: Int }\ndescription \"d\"", "", "unexpected `\"d\"`; expected `(` @37..40"},
      {"requirement r \"R\" priority top actor z \"Z\"", "requirement r \"R\" | actor z \"Z\"",
       "unexpected `top`; expected `(` @27..30"},
      {"requirement r \"R\" priority top", "", "unexpected `top`; expected `(` @27..30"},
      {"requirement r \"R\" priority", "", "unexpected end of input; expected `(` @26..27"},
      {"requirement r \"R\" priority \"p\" description \"d\" actor z \"Z\"",
       "requirement r \"R\" requirement.priority=\"p\" | actor z \"Z\"", "unexpected `\"d\"`; expected `(` @43..46"},
      {"nfr n \"N\" metric a window 5\nactor z \"Z\"", "nfr n \"N\" nfr.metric=\"a\" | actor z \"Z\"",
       "unexpected `5`; expected `(` @26..27"},
      {"api a \"A\" path p", "", "unexpected `p`; expected `(` @15..16"},
      {"actor a \"A\" performs(a, b)", "actor a \"A\" | performs(a, b)", ""},
      {"actor a \"A\" priority(x)", "actor a \"A\" | priority(x)", ""},
  };
  // The last two rows expect no error. In `priority(x)` the clause fails for want of a string and
  // is rewound, the text then parses as a declaration of its own, and the failure left pending is
  // not reported.
  for (const ErrorCase& c : cases) check_errors(c);
}

}  // namespace
}  // namespace trovlet
