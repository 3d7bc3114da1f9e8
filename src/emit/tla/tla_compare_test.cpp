#include "emit/tla/tla_compare.h"

#include <gtest/gtest.h>

namespace trovlet::tla_compare_test {
namespace {

ColumnDef column(ColumnTypeKind kind) {
  ColumnDef def;
  def.name = "c";
  def.column_type.kind = kind;
  if (kind == ColumnTypeKind::Enum) def.column_type.variants = {"a", "b"};
  return def;
}

// Which comparisons the module reads from its columns' own values, and
// which only through a proposition of their own.
TEST(TlaCompare, FormOfAComparison) {
  using K = ColumnTypeKind;
  using F = TlaComparisonForm;
  struct Case {
    K left;
    std::optional<K> right;  // none: an integer or the clock
    F form;
  };
  const Case cases[] = {
      {K::Int, std::nullopt, F::Integers},     {K::Money, std::nullopt, F::Integers},
      {K::Date, std::nullopt, F::Integers},    {K::DateTime, std::nullopt, F::Integers},
      {K::Int, K::Money, F::Integers},         {K::Decimal, K::Int, F::Integers},
      {K::Date, K::DateTime, F::Integers},     {K::String, K::String, F::Integers},
      {K::Bool, K::Bool, F::Booleans},         {K::Enum, K::Enum, F::Enums},
      {K::String, K::Enum, F::Proposition},    {K::Enum, K::String, F::Proposition},
      {K::String, K::Bool, F::Proposition},    {K::Bool, K::Enum, F::Proposition},
  };
  for (const Case& c : cases) {
    const ColumnDef left = column(c.left);
    const std::optional<ColumnDef> right = c.right ? std::optional(column(*c.right)) : std::nullopt;
    EXPECT_EQ(tla_comparison_form(left, right ? &*right : nullptr), c.form)
        << static_cast<int>(c.left) << " " << (c.right ? static_cast<int>(*c.right) : -1);
  }
}

TlaEntity job() {
  TlaEntity entity;
  entity.entity_id = "Job";
  entity.binder = "j";
  entity.id_set = "Job_Ids";
  entity.variables = {{"Job_status", "status", "{\"a\"}", TlaVarKind::Status},
                      {"Job_n", "n", "IntRange", TlaVarKind::Int},
                      {"Job_m", "m", "IntRange", TlaVarKind::Int},
                      {"Job_on", "on", "BOOLEAN", TlaVarKind::Bool}};
  return entity;
}

TEST(TlaCompare, ConstrainedStep) {
  const TlaEntity entity = job();
  const ComparisonProposition n_below_m{"n", CmpOp::Lt, ComparisonRhs{ComparisonRhs::Column{"m"}}};
  const ComparisonProposition n_at_most_3{"n", CmpOp::Le, ComparisonRhs{ComparisonRhs::Int{3}}};
  const ComparisonProposition m_after_now{"m", CmpOp::Gt, ComparisonRhs{ComparisonRhs::Now{}}};

  // One variable: a member of what the comparison allows, or of its domain
  // where nothing is allowed.
  const TlaConstrainedStep one(entity, {{&n_at_most_3, false}}, {});
  EXPECT_EQ(one.update(false, "j"),
            "Job_n' \\in (IF {v \\in IntRange: ~(v <= 3)} = {} THEN IntRange ELSE {v \\in IntRange: ~(v <= 3)})");
  EXPECT_EQ(one.update(true, "j"),
            "\\E v \\in (IF {v \\in IntRange: ~(v <= 3)} = {} THEN IntRange ELSE {v \\in IntRange: ~(v <= 3)}): "
            "Job_n' = [Job_n EXCEPT ![j] = v]");

  // Both columns of a comparison move; the clock is read as it stands, or
  // at 0 in Init.
  const TlaConstrainedStep two(entity, {{&n_below_m, true}, {&m_after_now, true}}, {});
  ASSERT_EQ(two.variables().size(), 2u);
  EXPECT_EQ(two.update(false, "j"),
            "\\E v \\in (IF {v \\in IntRange \\X IntRange: v[1] < v[2] /\\ v[2] > now} = {} THEN IntRange \\X IntRange "
            "ELSE {v \\in IntRange \\X IntRange: v[1] < v[2] /\\ v[2] > now}): (Job_n' = v[1] /\\ Job_m' = v[2])");
  EXPECT_EQ(two.init_condition(true, "j"),
            "(Job_n[j] < Job_m[j] /\\ Job_m[j] > 0) \\/ {v \\in IntRange \\X IntRange: v[1] < v[2] /\\ v[2] > 0} = {}");

  // A value the same step gives one of them is an outcome too.
  const TlaConstrainedStep given(entity, {{&n_below_m, true}}, {{"Job_m", {"4"}}, {"Job_on", {"TRUE"}}});
  EXPECT_EQ(given.init_condition(false, "j"),
            "((Job_n < Job_m) \\/ (Job_m = 4)) \\/ {v \\in IntRange \\X IntRange: (v[1] < v[2]) \\/ (v[2] = 4)} = {}");

  // A comparison over a column without a variable constrains nothing.
  const ComparisonProposition gone{"x", CmpOp::Lt, ComparisonRhs{ComparisonRhs::Int{1}}};
  EXPECT_TRUE(TlaConstrainedStep(entity, {{&gone, true}}, {}).empty());
}

TEST(TlaCompare, PropositionsMoveWithTheirColumns) {
  TlaEntity entity = job();
  entity.variables.push_back({"Job_prop_status__kind", "__cmp:status==kind", "BOOLEAN", TlaVarKind::Proposition,
                              {"status", "kind"}});
  const TlaVariable& proposition = entity.variables.back();
  EXPECT_EQ(tla_stirred_propositions(entity, {"kind"}, {}), std::vector<const TlaVariable*>{&proposition});
  EXPECT_TRUE(tla_stirred_propositions(entity, {"kind"}, {"Job_prop_status__kind"}).empty());
  EXPECT_TRUE(tla_stirred_propositions(entity, {"n"}, {}).empty());
}

}  // namespace
}  // namespace trovlet::tla_compare_test
