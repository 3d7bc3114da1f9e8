/*
 * Checks the transaction records, their warnings and the foreign-key edges by rendering them as
 * short strings and comparing these with literal text. The helpers build on one another, from a
 * single write to a list of writes to one line per use case, so a change of format in one of them
 * alters the expected strings throughout the case table. The table runs the whole path from
 * statements to records and warnings; the two tests after it look at the warning's location and at
 * the raw edges and adjacency.
 */
#include "core/access/transactions.h"

#include "core/access/access_testing.h"

namespace trovlet::access {
namespace {

using testing::build_clean;

// Shared by the whole case table. The declaration order matters: U stands before V, so U's record
// comes first in the last case although V's statement does.
const char* const kElements = "usecase U V; api A B; entity Order OrderLine Customer Payment X Y Z";

// Gives "c:Order" for a write of the use case itself and "c:Order@A" for one made through API A,
// so a wrong writer shows up as well as a wrong operation.
std::string write_text(const Model& model, const TxWrite& w) {
  const char* op = w.op == WriteOp::Create ? "c" : w.op == WriteOp::Update ? "u" : "d";
  std::string out = fmt::format("{}:{}", op, element_id(model, w.entity));
  if (w.api) out += fmt::format("@{}", element_id(model, *w.api));
  return out;
}

std::string writes_text(const Model& model, const std::vector<TxWrite>& writes) {
  std::string out;
  for (const TxWrite& w : writes) out += (out.empty() ? "" : " ") + write_text(model, w);
  return out;
}

// "U api[...] fk[...] | ungrouped | separate", one line per record.
std::string records_text(const Model& model, const std::vector<UseCaseTransactions>& records) {
  // Empty sections keep their bars: a record with one group and nothing else ends in " |  | "
  // before the line break.
  std::string out;
  for (const UseCaseTransactions& r : records) {
    out += element_id(model, r.usecase);
    for (const TxGroup& g : r.groups)
      out += fmt::format(" {}[{}]", g.kind == TxGroupKind::ApiAtomic ? "api" : "fk", writes_text(model, g.writes));
    out += fmt::format(" | {} | {}\n", writes_text(model, r.ungrouped), testing::ids(model, r.separate));
  }
  return out;
}

TEST(TransactionBoundaries, GroupsWritesAndReportsSeparateOnes) {
  // Each case holds a name, the statements, the expected records and the expected warnings. Where
  // Payment and OrderLine both reference an unwritten Order, they share a component through it,
  // yet neither waits for the other, so their ids decide the order.
  const std::vector<testing::AnalysisCase> cases = {
      {"reads and writes are not writes", "reads(U, Order)\nwrites(U, Order)\n", "", ""},
      {"one-to-many links own writes", "creates(U, OrderLine)\ncreates(U, Order)\nrelate(Order, OrderLine, 1:N)\n",
       "U fk[c:Order c:OrderLine] |  | \n", ""},
      {"many-to-one gives the same order", "creates(U, OrderLine)\ncreates(U, Order)\nrelate(OrderLine, Order, N:1)\n",
       "U fk[c:Order c:OrderLine] |  | \n", ""},
      {"referenced entity first, whatever the ids", "creates(U, X)\ncreates(U, Z)\nrelate(Z, X, 1:N)\n",
       "U fk[c:Z c:X] |  | \n", ""},
      {"an unlinked write beside an inferred group is separate",
       "creates(U, Order)\ncreates(U, OrderLine)\nupdates(U, Customer)\nrelate(Order, OrderLine, 1:N)\n",
       "U fk[c:Order c:OrderLine] | u:Customer | Customer\n",
       "usecase 'U' writes 'Customer' with no FK link to its other writes\n"},
      {"unrelated own writes without a group are not separate", "creates(U, Y)\ndeletes(U, X)\n",
       "U | d:X c:Y | \n", ""},
      {"a common referenced entity joins writes it does not take part in",
       "creates(U, Payment)\ncreates(U, OrderLine)\nrelate(OrderLine, Order, N:1)\nrelate(Payment, Order, N:1)\n",
       "U fk[c:OrderLine c:Payment] |  | \n", ""},
      {"many-to-many links nothing", "creates(U, X)\ncreates(U, Y)\nrelate(X, Y, N:M)\n", "U | c:X c:Y | \n", ""},
      {"an API's writes are atomic without any relate", "invokes(U, A)\ncreates(A, Y)\ncreates(A, X)\n",
       "U api[c:X@A c:Y@A] |  | \n", ""},
      {"a single API write is separate beside an inferred group",
       "invokes(U, A)\ncreates(A, Customer)\ncreates(U, Order)\ncreates(U, OrderLine)\nrelate(Order, OrderLine, 1:N)\n",
       "U fk[c:Order c:OrderLine] | c:Customer@A | Customer\n",
       "usecase 'U' writes 'Customer' with no FK link to its other writes\n"},
      {"an entity written through an API is no own write", "creates(U, X)\ninvokes(U, A)\nupdates(A, X)\n",
       "U | u:X@A | \n", ""},
      {"the first statement gives the operation", "updates(U, X)\ncreates(U, X)\n", "U | u:X | \n", ""},
      {"an API invoked twice counts once", "invokes(U, A)\ninvokes(U, A)\ncreates(A, X)\n", "U | c:X@A | \n", ""},
      {"APIs by id, then own writes", "invokes(U, B)\ninvokes(U, A)\ncreates(B, X)\ncreates(A, Y)\ncreates(U, Z)\n",
       "U | c:Y@A c:X@B c:Z | \n", ""},
      {"a self-reference puts its entity last", "invokes(U, A)\ncreates(A, X)\ncreates(A, Y)\nrelate(X, X, 1:N)\n",
       "U api[c:Y@A c:X@A] |  | \n", ""},
      {"a cycle of references comes last, by id",
       "invokes(U, A)\ncreates(A, Z)\ncreates(A, Y)\ncreates(A, X)\nrelate(Y, Z, 1:1)\nrelate(Z, Y, 1:1)\n",
       "U api[c:X@A c:Y@A c:Z@A] |  | \n", ""},
      {"one link among three writes", "creates(U, X)\ncreates(U, Y)\ncreates(U, Z)\nrelate(X, Z, 1:N)\n",
       "U fk[c:X c:Z] | c:Y | Y\n", "usecase 'U' writes 'Y' with no FK link to its other writes\n"},
      {"records in use-case arena order", "creates(V, X)\ncreates(U, Y)\n", "U | c:Y | \nV | c:X | \n", ""},
  };
  // The records are computed afresh for each of the two callbacks, so the warnings are checked
  // without relying on the first result.
  testing::expect_analysis_cases(
      kElements, cases, [](const Model& model) { return records_text(model, transaction_boundaries(model)); },
      [](const Model& model) { return separate_write_diagnostics(model, transaction_boundaries(model)); });
}

TEST(TransactionBoundaries, WarningIsLocatedAtTheUseCase) {
  // X and Y form the inferred group and Z is left alone, which gives exactly one warning.
  testing::BuiltModel built = build_clean(
      "usecase U; entity X Y Z", "creates(U, X)\ncreates(U, Y)\ncreates(U, Z)\nrelate(X, Y, 1:N)\n");
  const Model& model = built.build.model;
  const Diagnostics warnings = separate_write_diagnostics(model, transaction_boundaries(model));
  // Stops the test here on a wrong count, since the lines below read the first element.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].severity, Severity::Warning);
  EXPECT_EQ(warnings[0].span, span_of(model.span_table, "usecase", "U"));
  // The comparison above would also hold if both spans were absent; this rules that out.
  EXPECT_TRUE(warnings[0].span.has_value());
}

TEST(TransactionBoundaries, FkEdgesPointFromReferencedToReferencing) {
  // The repeated relate is an error of the foreign-key pass, but its edge counts twice.
  testing::BuiltModel built = trovlet::testing::build_text(
      testing::declare("entity X Y Z") +
      "relate(X, Y, 1:N)\nrelate(X, Z, N:1)\nrelate(Y, Z, 1:1)\nrelate(X, Y, N:M)\nrelate(X, Y, 1:N)\n");
  const Model& model = built.build.model;
  std::string edges;
  for (const FkEdge& e : fk_edges(model.predicates))
    edges += fmt::format("{}<-{} ", element_id(model, e.referenced), element_id(model, e.referencing));
  // In statement order: 1:N makes X referenced by Y, N:1 makes Z referenced by X, 1:1 makes Z
  // referenced by Y, N:M adds nothing, and the repeated 1:N adds X and Y again.
  EXPECT_EQ(edges, "X<-Y Z<-X Z<-Y X<-Y ");
  const FkDependencies dependencies = fk_adjacency(model.predicates);
  EXPECT_EQ(testing::ids(model, dependencies.at(model.entities.key_at(1))), "X,Z,X");  // once per edge
  // at() throws for a missing key, so this also shows that an entity that is only referenced has
  // an entry.
  EXPECT_EQ(testing::ids(model, dependencies.at(model.entities.key_at(2))), "");     // Z references nothing
}

}  // namespace
}  // namespace trovlet::access
