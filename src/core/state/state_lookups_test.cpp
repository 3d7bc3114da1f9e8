/*
 * Builds small models from statement text and checks the two lookups against them. Each test first
 * asserts that the build reported nothing, so a mistake in the text is not taken for a lookup
 * result.
 */
#include "core/state/state_lookups.h"

#include <gtest/gtest.h>

#include "core/testing/statement_tables.h"

namespace trovlet {
namespace {

TEST(UsecaseBucIds, FirstContainingBucWins) {
  // V is listed under B2 before B1, so predicate order decides, not the order in which the BUCs
  // are declared. The last line contains a flow, which must be skipped, and W is in no BUC.
  testing::BuiltModel built = testing::build_text(
      "buc B1 \"B1\"\nbuc B2 \"B2\"\nflow F \"F\"\n"
      "usecase U \"U\"\nusecase V \"V\"\nusecase W \"W\"\n"
      "contains(B2, V)\ncontains(B1, U)\ncontains(B2, U)\ncontains(B1, V)\ncontains(B1, F)\n");
  ASSERT_EQ(built.diagnostics, "");
  const Model& model = built.build.model;
  const UsecaseBucIds ids = usecase_buc_ids(model);
  auto buc_of = [&](size_t position) -> std::string {
    auto it = ids.find(model.usecases.key_at(position));
    return it == ids.end() ? "-" : std::string(it->second);
  };
  EXPECT_EQ(buc_of(0), "B1");
  EXPECT_EQ(buc_of(1), "B2");
  EXPECT_EQ(buc_of(2), "-");
}

TEST(ResolveStateVariant, ExactBeforeIgnoringCase) {
  testing::BuiltModel built = testing::build_text(
      "entity o \"O\" { status: Enum(pending, PAID) mixed: Enum(Paid, paid) note: String }\n");
  ASSERT_EQ(built.diagnostics, "");
  const Model& model = built.build.model;
  const EntityKey o = model.entities.key_at(0);
  struct Case {
    const char* column;
    const char* state;
    const char* variant;  // null: nothing
  };
  // In mixed, "paid" equals the second variant exactly, while "PAID" equals neither and falls back
  // to the first.
  const Case cases[] = {
      {"status", "paid", "PAID"}, {"status", "Pending", "pending"}, {"mixed", "paid", "paid"},
      {"mixed", "PAID", "Paid"},  {"status", "shipped", nullptr},   {"note", "paid", nullptr},
      {"missing", "paid", nullptr},
  };
  for (const Case& c : cases) {
    const std::string* variant = resolve_state_variant(model.entities, o, c.column, c.state);
    if (!c.variant) {
      EXPECT_EQ(variant, nullptr) << c.column << " " << c.state;
      continue;
    }
    ASSERT_NE(variant, nullptr) << c.column << " " << c.state;
    EXPECT_EQ(*variant, c.variant);
  }
  // The model holds one entity, so this made-up key finds no record.
  EXPECT_EQ(resolve_state_variant(model.entities, EntityKey{7, 1}, "status", "paid"), nullptr);
}

}  // namespace
}  // namespace trovlet
