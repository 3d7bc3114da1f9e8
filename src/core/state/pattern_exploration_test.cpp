/*
 * Checks the exploration at three levels. Most tests append a model text to shared declarations
 * and compare the whole printed analysis, so the order of patterns, their via sets, marks and
 * findings are all pinned at once. Tests that need particular guards hand axes and steps straight
 * to explore_patterns and use the built model for the entity's column defaults. The bound is
 * tested on bare axes, and the memory budget through analyze_state_patterns_within, where running
 * out comes back as an error.
 */
#include "core/state/pattern_exploration.h"

#include <gtest/gtest.h>

#include "core/testing/state_text.h"

namespace trovlet::pattern_exploration_test {
namespace {

using testing::Show;

// Each model text goes after these declarations and adds its own relations. New therefore prints
// as plain `New` until a case adds contains(B, New), which turns its entry into `B/New`.
const std::string kElements =
    "buc B \"B\"\nusecase New \"New\"\nusecase Alt \"Alt\"\nusecase Pay \"Pay\"\nusecase Drop \"Drop\"\n"
    "usecase Touch \"Touch\"\nevent Paid \"Paid\"\n";

// The default cap equals that of ExplorationLimits and is far above what the cases in the table
// reach, so none of them is truncated.
std::string explored(const std::string& model, uint64_t cap = 256) {
  return testing::analysis_text(kElements + model, Show::All, cap, {}, "o");
}

// In the breadth-first case, pattern 0 yields s=b by Pay and t=true by Drop, in step order.
// Pattern 1 then adds s=b, t=true with New, Pay and Drop; pattern 2 finds it again by Pay and
// merges its own set. No pattern there is marked T, since Drop has no guard and applies
// everywhere, even where it changes nothing.
TEST(PatternExploration, SeedsStepsAndMarks) {
  const testing::StateCase cases[] = {
      {"without a creation step the defaults are the one seed",
       "entity o \"O\" { s: Enum(a, b) @default(b) on: Bool @default(true) n: Int @null @default(\"3\") }\n",
       "o [s on n] no-creation\n  0 n=present, on=true, s=b I T via -\n  ! NoCreationPath()\n"
       "  ! UnreachableVariant(s | a)\n"},
      {"two creation steps giving the same values make one seed with both entries",
       "entity o \"O\" { on: Bool }\ncreates(New, o)\ncreates(Alt, o)\ncontains(B, New)\n",
       "o [on]\n  0 on=false I T via Alt,B/New\n"},
      {"breadth first, via sets inherited along the path and merged where a pattern is found again",
       "entity o \"O\" { s: Enum(a, b, c) t: Bool }\ncreates(New, o)\nraises(Pay, Paid)\n"
       "transitions(o.s, Paid, a -> b)\nupdates(Drop, o)\nsets(Drop, o, t == true)\n",
       "o [s t]\n  0 s=a, t=false I via New\n  1 s=b, t=false via New,Pay\n  2 s=a, t=true via Drop,New\n"
       "  3 s=b, t=true via Drop,New,Pay\n  ! UnreachableVariant(s | c)\n"},
      {"an update that changes nothing still keeps its pattern open",
       "entity o \"O\" { s: Enum(a, b) }\ncreates(New, o)\nupdates(Pay, o)\nsets(Pay, o, s == b)\n",
       "o [s]\n  0 s=a I via New\n  1 s=b via New,Pay\n"},
      {"a delete makes its pattern terminal even with a way onward",
       "entity o \"O\" { on: Bool }\ncreates(New, o)\ndeletes(Drop, o)\nupdates(Pay, o)\nsets(Pay, o, on == true)\n",
       "o [on]\n  0 on=false I T via Drop,New\n  1 on=true T via Drop,New,Pay\n"},
      {"an update of columns that are no axes adds no via entry but keeps its pattern open",
       "entity o \"O\" { on: Bool n: Int }\ncreates(New, o)\nupdates(Touch, o)\nsets(Touch, o, n == 4)\n",
       "o [on]\n  0 on=false I via New\n"},
      {"an update with no assignments only adds itself to the via set",
       "entity o \"O\" { on: Bool }\ncreates(New, o)\nupdates(Touch, o)\n",
       "o [on]\n  0 on=false I T via New,Touch\n"},
      {"a comparison effect of an event joins the steps of each raiser, or makes one",
       "entity o \"O\" { n: Int m: Int on: Bool }\ncreates(New, o)\nraises(Pay, Paid)\nraises(Alt, Paid)\n"
       "updates(Pay, o)\nsets(Pay, o, on == true)\nsets(Paid, o, n < m, true)\n",
       "o [on __cmp:n<m]\n  0 __cmp:n<m=false, on=false I via New\n  1 __cmp:n<m=true, on=true via Alt,New,Pay\n"
       "  2 __cmp:n<m=true, on=false via Alt,New\n"},
  };
  // A mismatch does not stop the loop, so the remaining cases still run, and the name tells which
  // one failed.
  for (const testing::StateCase& c : cases) EXPECT_EQ(explored(c.model), c.expected) << c.name;
}

// The bound is 4 * 2 = 8, but no step assigns d, so only 3 * 2 = 6 patterns can be reached. The
// updates have no guards, so every pattern leads back to known ones, which lets the cap tests
// watch via sets merge.
const std::string kToggles =
    "entity o \"O\" { s: Enum(a, b, c, d) t: Bool }\ncreates(New, o)\n"
    "updates(Pay, o)\nsets(Pay, o, s == b)\nupdates(Alt, o)\nsets(Alt, o, t == true)\n"
    "updates(Drop, o)\nsets(Drop, o, s == c)\n";

TEST(PatternExploration, Cap) {
  // Seeds are interned whatever the cap, so one pattern exists even at 0. Its successors are
  // refused, which sets the truncated mark and leaves no trace of their via entries.
  EXPECT_EQ(explored(kToggles, 0),
            "o [s t] truncated\n  0 s=a, t=false I via New\n  ! PatternCapReached() cap=0 bound=8\n"
            "  ! UnreachableVariant(s | b)\n  ! UnreachableVariant(s | c)\n  ! UnreachableVariant(s | d)\n");
  // At the cap a step to a known pattern still adds its entries: Pay from
  // s=c reaches s=b, Drop from s=b reaches s=c.
  EXPECT_EQ(explored(kToggles, 4),
            "o [s t] truncated\n  0 s=a, t=false I via New\n  1 s=a, t=true via Alt,New\n"
            "  2 s=c, t=false via Drop,New,Pay\n  3 s=b, t=false via Drop,New,Pay\n"
            "  ! PatternCapReached() cap=4 bound=8\n  ! UnreachableVariant(s | d)\n");
  // The cap equals the number of reachable patterns. Once six are held, each further step lands on
  // a known one, and only a refused new pattern counts as truncation, so neither the mark nor the
  // cap finding appears.
  EXPECT_EQ(explored(kToggles, 6),
            "o [s t]\n  0 s=a, t=false I via New\n  1 s=a, t=true via Alt,New\n  2 s=c, t=false via Drop,New,Pay\n"
            "  3 s=b, t=false via Drop,New,Pay\n  4 s=c, t=true via Alt,Drop,New,Pay\n"
            "  5 s=b, t=true via Alt,Drop,New,Pay\n  ! UnreachableVariant(s | d)\n");
}

// Covers two ways a guard can never hold: Pay asks about n, which is not among the axes, and Alt
// asks for on to be false and true at once. With both barred, nothing leads onward from the seed,
// so it is terminal.
TEST(PatternExploration, GuardOnAColumnThatIsNoAxisNeverApplies) {
  testing::BuiltModel built =
      testing::build_text(kElements + "entity o \"O\" { on: Bool n: Int }\ncreates(New, o)\n");
  const StateContext context = make_state_context(built.build.model, std::nullopt);
  StatePatternResult result;
  // The axes are set by hand and leave out n although the entity has that column; this is what
  // makes the guard of Pay name a column that is no axis.
  result.axes = {{"on", {AxisDomainKind::Bool, {}, std::nullopt, ""}}};
  std::vector<TransitionStep> steps = {
      {"New", {}, {}, std::nullopt, StepKind::Create},
      {"Pay", {{"n", AbstractValue::present()}}, {{"on", AbstractValue::of_bool(true)}}, std::nullopt,
       StepKind::Update},
      {"Alt", {{"on", AbstractValue::of_bool(false)}, {"on", AbstractValue::of_bool(true)}},
       {{"on", AbstractValue::of_bool(true)}}, std::nullopt, StepKind::Update},
  };
  explore_patterns(context, built.build.model.entities.key_at(0), steps, {}, result);
  EXPECT_EQ(testing::patterns_text(result), "  0 on=false I T via New\n");
}

TEST(PatternExploration, BoundSaturates) {
  std::vector<StateAxis> axes;
  for (int i = 0; i < 63; ++i) axes.push_back({fmt::format("b{}", i), {AxisDomainKind::Bool, {}, std::nullopt, ""}});
  // 63 axes of two values give 2^63, the largest power of two that fits in 64 bits.
  EXPECT_EQ(pattern_bound(axes), uint64_t{1} << 63);
  // One more doubling would be 2^64. The check sees 2^63 > UINT64_MAX / 2 before multiplying, so
  // the bound saturates instead of wrapping to 0.
  axes.push_back({"b63", {AxisDomainKind::Nullable, {}, std::nullopt, ""}});
  EXPECT_EQ(pattern_bound(axes), UINT64_MAX);
  axes.push_back({"e", {AxisDomainKind::Enum, {"x", "y", "z"}, std::nullopt, ""}});
  EXPECT_EQ(pattern_bound(axes), UINT64_MAX);
  // An enum without variants has size 0. It skips the overflow check, which divides by the size,
  // and the product drops to 0 even from the saturated value.
  axes.push_back({"none", {AxisDomainKind::Enum, {}, std::nullopt, ""}});
  EXPECT_EQ(pattern_bound(axes), 0u);
}

// The seed is s=a, not null, because an enum without a named default starts at its first variant
// even when nullable. Null is not a declared variant, so only b can be reported as unreachable.
TEST(PatternExploration, NullOnAnEnumAxisIsAValueOfItsOwn) {
  EXPECT_EQ(explored("entity o \"O\" { s: Enum(a, b) @null }\ncreates(New, o)\nupdates(Pay, o)\n"
                     "sets(Pay, o, s == null)\n"),
            "o [s]\n  0 s=a I via New\n  1 s=null via New,Pay\n  ! UnreachableVariant(s | b)\n");
}

TEST(PatternExploration, PresentGuardIsMetByEveryValueButNull) {
  // Touch asks t and u present (a trigger's evidence): it runs at x and
  // false, and at neither null, each axis asked apart.
  testing::BuiltModel built = testing::build_text(
      kElements + "entity o \"O\" { t: Enum(x, y) @null u: Bool @null w: Bool }\ncreates(New, o)\n");
  const StateContext context = make_state_context(built.build.model, std::nullopt);
  StatePatternResult result;
  result.axes = {{"t", {AxisDomainKind::Enum, {"x", "y"}, std::nullopt, ""}},
                 {"u", {AxisDomainKind::Bool, {}, std::nullopt, ""}},
                 {"w", {AxisDomainKind::Bool, {}, std::nullopt, ""}}};
  const AbstractValue no = AbstractValue::of_bool(false);
  // Touch must be barred at patterns 1 and 2, where just one of t and u is null; a single mask
  // over both axes would bar it only at pattern 4. Drop and Pay ask for w=false, so they do not
  // run on from pattern 3, and the list ends at five.
  std::vector<TransitionStep> steps = {
      {"New", {}, {}, std::nullopt, StepKind::Create},
      {"Drop", {{"w", no}}, {{"t", AbstractValue::null()}}, std::nullopt, StepKind::Update},
      {"Pay", {{"w", no}}, {{"u", AbstractValue::null()}}, std::nullopt, StepKind::Update},
      {"Touch", {{"t", AbstractValue::present()}, {"u", AbstractValue::present()}},
       {{"w", AbstractValue::of_bool(true)}}, std::nullopt, StepKind::Update},
  };
  explore_patterns(context, built.build.model.entities.key_at(0), steps, {}, result);
  EXPECT_EQ(testing::patterns_text(result),
            "  0 t=x, u=false, w=false I via New\n  1 t=null, u=false, w=false via Drop,New\n"
            "  2 t=x, u=null, w=false via New,Pay\n  3 t=x, u=false, w=true via New,Touch\n"
            "  4 t=null, u=null, w=false via Drop,New,Pay\n");
}

TEST(PatternExploration, MemoryBudgetStopsWithAnError) {
  std::string model = kElements + "entity o \"O\" {";
  for (int i = 0; i < 16; ++i) model += fmt::format(" b{}: Bool", i);
  model += " }\ncreates(New, o)\n";
  for (int i = 0; i < 16; ++i) model += fmt::format("usecase U{0} \"U\"\nupdates(U{0}, o)\nsets(U{0}, o, b{0} == true)\n", i);
  testing::BuiltModel built = testing::build_text(model);
  ASSERT_EQ(built.diagnostics, "");
  // The cap of 1,048,576 is above the 2^16 = 65,536 reachable patterns, so only the budget can
  // stop this run. One word of values and one of via entries per pattern already take 16 * 65,536
  // bytes = 1 MiB, before the marks and the intern set.
  Result<std::vector<StatePatternResult>> within =
      analyze_state_patterns_within(built.build.model, {}, 1u << 20, 1 << 20);
  ASSERT_FALSE(within.ok());
  // Where it stops depends on what a pattern costs; that it stops, and says so, does not.
  const std::string& message = within.error().message();
  EXPECT_TRUE(message.starts_with("the state patterns of entity 'o' outgrow the memory budget of 1 MiB after "))
      << message;
  EXPECT_TRUE(message.ends_with(" patterns; lower --max-patterns (now 1048576)")) << message;
  Result<std::vector<StatePatternResult>> enough =
      analyze_state_patterns_within(built.build.model, {}, 1u << 20, 64 << 20);
  ASSERT_TRUE(enough.ok());
  // All 2^16 combinations of the 16 toggles are present, so the larger budget cut nothing off.
  EXPECT_EQ(enough->front().patterns.size(), 65536u);
}

// The budget bounds what every result kept holds, findings included: each
// of two entities fits in it, both together do not; nor do the findings of
// a rule broken in every pattern, where the patterns alone fit.
TEST(PatternExploration, MemoryBudgetCountsEveryResultAndItsFindings) {
  // The entity name is part of each use case id, such as Ua0 and Ub0, so the texts of two entities
  // can be joined without clashing. New creates both.
  auto toggles = [](const std::string& entity) {
    std::string text = "entity " + entity + " \"E\" {";
    for (int i = 0; i < 12; ++i) text += fmt::format(" b{}: Bool", i);
    text += " }\ncreates(New, " + entity + ")\n";
    for (int i = 0; i < 12; ++i)
      text += fmt::format("usecase U{0}{1} \"U\"\nupdates(U{0}{1}, {0})\nsets(U{0}{1}, {0}, b{1} == true)\n", entity, i);
    return text;
  };
  // 4,096 patterns each, at a cap that derives them one after another.
  constexpr uint64_t kCap = 5000;
  auto analyze = [&](const std::string& text, uint64_t budget) {
    testing::BuiltModel built = testing::build_text(kElements + text);
    EXPECT_EQ(built.diagnostics, "");
    Result<std::vector<StatePatternResult>> within = analyze_state_patterns_within(built.build.model, {}, kCap, budget);
    return within.ok() ? std::string("ok") : within.error().message();
  };
  const std::string one = toggles("a");
  const std::string two = one + toggles("b");
  EXPECT_EQ(analyze(one, 300 << 10), "ok");
  // The message names b: a fits by itself, and b fails on what the kept result of a leaves of the
  // budget.
  EXPECT_TRUE(analyze(two, 300 << 10).starts_with("the state patterns of entity 'b' outgrow the memory budget"));
  EXPECT_EQ(analyze(two, 600 << 10), "ok");
  const std::string broken = one + "forbidden(a, b0 == false)\n";
  EXPECT_TRUE(analyze(broken, 300 << 10).starts_with("the state patterns of entity 'a' outgrow the memory budget"));
  // The same model passes with more memory, so the error above comes from the budget and not from
  // the broken rule.
  EXPECT_EQ(analyze(broken, 8 << 20), "ok");
}

}  // namespace
}  // namespace trovlet::pattern_exploration_test
