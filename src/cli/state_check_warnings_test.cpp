/*
 * Builds findings with the `finding` helpers and compares each worded sentence whole, so a field
 * in the wrong place, another kind's sentence or a lost hint fails the test.
 */
#include "cli/state_check_warnings.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(StateCheckSentence, EveryKindWithItsFields) {
  // The texts fill the sentence's places in argument order. A hint, the last argument of the
  // helpers that take one, shows only when set: "look" adds "; hint: look", nullopt adds nothing.
  // The braces around b in the exclusive case belong to a field and must come out as they went in.
  const std::pair<StateFinding, std::string> cases[] = {
      {finding::pattern_cap_reached(256, 1024),
       "pattern cap reached at 256 while the theoretical state-space bound is 1024"},
      {finding::forbidden_reached("s=b", "s=b", std::nullopt), "forbidden state is reachable: s=b witnessed by s=b"},
      {finding::invariant_violated("s=b", "on=true", "on=false, s=b", "look"),
       "invariant violated: when s=b then on=true is broken by on=false, s=b; hint: look"},
      {finding::multi_entity_invariant_violated("A, B", "A.s=x", "B.s=y", "A(s=x); B(s=z)", std::nullopt),
       "multi-entity invariant violated across [A, B]: when A.s=x then B.s=y is broken by A(s=x); B(s=z)"},
      {finding::multi_entity_forbidden_reached("A, B", "A.s=x", "A(s=x); B(s=z)", "h"),
       "multi-entity forbidden state is reachable across [A, B]: A.s=x witnessed by A(s=x); B(s=z); hint: h"},
      {finding::temporal_assertion_violated("Pay", "O.s=paid", "O.s=open"),
       "temporal assertion violated after 'Pay': expected O.s=paid, but O.s=open"},
      {finding::quantifier_not_evaluated("A", "B", "label", "why"),
       "to-many quantifier constraint was not evaluated from 'A' to 'B': label (why)"},
      {finding::exclusive_co_occur("a=x AND {b}=y", "w"), "exclusive state conditions co-occur: a=x AND {b}=y witnessed by w"},
  };
  for (const auto& [finding, sentence] : cases) EXPECT_EQ(state_check_sentence(finding), sentence);
}

}  // namespace
}  // namespace trovlet
