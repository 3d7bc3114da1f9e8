/*
 * Checks which axes an entity gets, in which order, and which comparisons are reported as
 * undriven, by comparing the rendered analysis of small models with exact strings.
 */
#include "core/state/entity_axes.h"

#include <gtest/gtest.h>

#include "core/testing/state_text.h"

namespace trovlet::entity_axes_test {
namespace {

using testing::Show;

// Fix creates nothing and belongs to no scope by itself; a case that needs B to hold a use case
// adds contains(B, New).
const std::string kElements = "buc B \"B\"\nusecase New \"New\"\nusecase Fix \"Fix\"\n";

// The header lists axes in axis order, while a pattern lists its values by axis name, so [s on n]
// goes with "n=null, on=false, s=x". Undriven comparisons are reported once per text and usage:
// two equal forbidden rules and one invariant using n > m on both sides give three findings, not
// four.
TEST(EntityAxes, AxesAndUndrivenComparisons) {
  const testing::StateCase cases[] = {
      {"columns of no state type give no axes: one pattern, initial and terminal, no findings",
       "entity o \"O\" { a: Int b: String c: Money d: DateTime e: Date f: Decimal }\n",
       "o []\n  0  I T via -\n"},
      {"Bool and Enum columns keep their kind when nullable; a nullable Int is a Nullable axis",
       "entity o \"O\" { s: Enum(x, y) @null on: Bool @null n: Int @null m: Int }\ncreates(New, o)\n",
       "o [s on n]\n  0 n=null, on=false, s=x I T via New\n  ! UnreachableVariant(s | y)\n"},
      {"a comparison two forbidden rules share is one axis and one finding; an invariant using it twice two",
       "entity o \"O\" { n: Int m: Int }\ncreates(New, o)\nforbidden(o, n > m)\nforbidden(o, n > m)\n"
       "invariant(o).when(n > m).then(n > m)\n",
       "o [__cmp:n>m]\n  0 __cmp:n>m=false I T via New\n"
       "  ! UndrivenComparison(n > m | forbidden | the forbidden condition is never triggered because the comparison "
       "remains false)\n"
       "  ! UndrivenComparison(n > m | invariant.when | the invariant guard never holds because the comparison "
       "remains false)\n"
       "  ! UndrivenComparison(n > m | invariant.then | the invariant requirement is always violated whenever its "
       "guard holds)\n"},
      {"a comparison an effect drives is not reported, even outside the scope; rule and effect share its axis",
       "entity o \"O\" { n: Int m: Int on: Bool }\ncreates(New, o)\ncontains(B, New)\nsets(Fix, o, n < 3, true)\n"
       "required(o, n < 3)\nexclusive(o, on == true, m > 1)\n",
       "o [on __cmp:n<3 __cmp:m>1]\n  0 __cmp:m>1=false, __cmp:n<3=false, on=false I T via B/New\n"
       "  ! UndrivenComparison(m > 1 | exclusive | the comparison never contributes to an exclusivity violation "
       "because it remains false)\n"
       "  ! RequiredMissing(n < 3=true | __cmp:m>1=false, __cmp:n<3=false, on=false)\n"},
  };
  for (const testing::StateCase& c : cases) {
    // The word "scope" in a case's name switches the run to the use cases of B, so renaming a case
    // can change what it tests. In the last case this leaves out Fix: n < 3 counts as driven, yet
    // stays false in the patterns.
    const std::vector<std::string> bucs = std::string(c.name).find("scope") != std::string::npos
                                              ? std::vector<std::string>{"B"}
                                              : std::vector<std::string>{};
    EXPECT_EQ(testing::analysis_text(kElements + c.model, Show::All, 256, bucs, "o"), c.expected) << c.name;
  }
}

TEST(EntityAxes, OrderFollowsDeclarationThenRules) {
  // The forbidden rules are read before the required ones, so k<1 comes before k>2 although it is
  // declared later. The first 36 characters end inside the no-creation marker, which keeps the
  // findings out of the comparison.
  EXPECT_EQ(testing::analysis_text(kElements +
                                       "entity o \"O\" { z: Bool a: Enum(p, q) k: Int }\nrequired(o, k > 2)\n"
                                       "forbidden(o, k < 1)\n",
                                   Show::Findings, 256, {}, "o")
                .substr(0, 36),
            "o [z a __cmp:k<1 __cmp:k>2] no-creat");
}

}  // namespace
}  // namespace trovlet::entity_axes_test
