/*
 * Checks the candidate list as text, one line per candidate in output order, so that a wrong order
 * fails as surely as a wrong column. The cases share one set of declarations and entities and
 * differ in their statements; a separate test covers the reason text.
 */
#include "core/access/business_inputs.h"

#include "core/access/access_testing.h"

namespace trovlet::access::business_inputs_test {
namespace {

using testing::build_clean;

const char* const kElements = "actor A C; buc B1 B2; usecase U V; api P";
// Written out because the shared declare helper gives an entity nothing but a key column. Order
// leaves name and flag to type in, Customer leaves nothing, and Note has the single derived column
// text.
const char* const kEntities =
    "entity Order \"Order\" { id: Int @pk status: Enum(draft, open) @default(draft) name: String flag: Bool }\n"
    "entity Customer \"Customer\" { id: Int @pk }\n"
    "entity Note \"Note\" { text: String @derived(\"x\") }\n"
    "relate(Order, Customer, N:1)\n";

// "actor buc usecase api entity.column operation", '-' for none.
std::string candidates_text(const Model& model) {
  std::string out;
  // A missing BUC or API is printed as '-' but was sorted as the empty id, so its line comes
  // before those with a BUC or API.
  for (const BusinessInputCandidate& c : business_input_candidates(model)) {
    out += fmt::format("{} {} {} {} {}.{} {}\n", element_id(model, c.actor),
                       c.buc ? element_id(model, *c.buc) : "-", element_id(model, c.usecase),
                       c.api ? element_id(model, *c.api) : "-", element_id(model, c.entity), c.column,
                       input_operation_text(c.operation));
  }
  return out;
}

TEST(BusinessInputs, Candidates) {
  // In the cross product A performs only B1 and C only B2, yet both actors appear with both BUCs:
  // two actors times two BUCs make four lines. In the sets case the column sorts before the API,
  // so flag through P comes first, then name written by U itself, then name through P.
  const std::vector<testing::AnalysisCase> cases = {
      {"a use case nobody performs yields nothing", "creates(U, Order)\ncontains(B1, U)\n", ""},
      {"keys, foreign keys and defaults are filled by the system", "performs(A, U)\ncreates(U, Order)\n",
       "A - U - Order.flag create\nA - U - Order.name create\n"},
      {"a derived column is still typed in", "performs(A, U)\nwrites(U, Note)\n", "A - U - Note.text write\n"},
      {"without a BUC before with one", "performs(A, U)\nupdates(U, Note)\ncontains(B1, V)\nperforms(A, V)\n"
                                        "creates(V, Note)\n",
       "A - U - Note.text update\nA B1 V - Note.text create\n"},
      {"actors and BUCs as a cross product",
       "contains(B2, U)\ncontains(B1, U)\nperforms(A, B1)\nperforms(C, B2)\ncreates(U, Note)\n",
       "A B1 U - Note.text create\nA B2 U - Note.text create\nC B1 U - Note.text create\nC B2 U - Note.text create\n"},
      {"create before update, each once", "performs(A, U)\nupdates(U, Note)\ncreates(U, Note)\ncreates(U, Note)\n",
       "A - U - Note.text create\nA - U - Note.text update\n"},
      {"direct write before the write through an API",
       "performs(A, U)\ninvokes(U, P)\ninvokes(U, P)\nwrites(P, Note)\nwrites(U, Note)\n",
       "A - U - Note.text write\nA - U P Note.text write\n"},
      {"a sets effect of the writer removes the column, only from its own writes",
       "performs(A, U)\ncreates(U, Order)\ninvokes(U, P)\nupdates(P, Order)\nsets(U, Order, flag == true)\n",
       "A - U P Order.flag update\nA - U - Order.name create\nA - U P Order.name update\n"},
      {"an entity whose columns are all filled yields nothing", "performs(A, U)\ncreates(U, Customer)\n", ""},
  };
  testing::expect_analysis_cases(kElements, cases, candidates_text, testing::no_warnings, kEntities);
}

TEST(BusinessInputs, ReasonNamesOperationAndEntity) {
  // One operand of + must be a std::string, since two character pointers cannot be added.
  testing::BuiltModel built = build_clean(kElements, kEntities + std::string("performs(A, U)\nwrites(U, Note)\n"));
  const std::vector<BusinessInputCandidate> candidates = business_input_candidates(built.build.model);
  // ASSERT stops the test here on a wrong count; going on would index a list that may be empty.
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_EQ(candidates[0].reason, "write(Note) requires non-derived column");
}

}  // namespace
}  // namespace trovlet::access::business_inputs_test
